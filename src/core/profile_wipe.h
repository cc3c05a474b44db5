// Wiping a profile: its file written over with random text, pass after pass,
// before it is deleted.
#pragma once

#include "crypto/ezrand.h"
#include "crypto/secure.h"

#include <chrono>
#include <functional>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

inline constexpr int kWipePasses = 250;
inline constexpr std::chrono::milliseconds kWipePause{10};

/// How the passes ended.
enum class WipeEnd {
    Overwritten,
    NotOverwritable,   // a link, or a file with other links: only its name can go
    StoppedAfterPass,  // cancelled once the file was already written over
};

/// Shown when only the name could be deleted.
inline constexpr std::u16string_view kNameOnlyDeletedMessage =
    u"The profile file was not overwritten: it has other links or is no regular file.\n"
    u"Only its name was deleted.";
/// The line of a wipe stopped after its first pass.
inline constexpr std::u16string_view kWipeStoppedMessage =
    u"The profile had already been overwritten, so it has been deleted.";

/// The passes: each draws the next block from the generator and hands its
/// text to `writePass`, which writes it over the file in place (raising
/// ENotOverwritable for a file that must not be written through), then
/// pauses. A cancel before the first pass raises ECancelled with nothing
/// changed; after it, the passes stop and the caller still deletes the file.
/// Progress goes to the calling thread's observer, pass by pass.
WipeEnd overwritePasses(crypto::TipcEzRand& random,
                        const std::function<void(const Text& passText)>& writePass);

}  // namespace tessarn::core
