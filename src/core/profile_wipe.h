// Wiping a profile: the file taken from its name, written over with random
// text pass after pass, then deleted.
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
    StoppedAfterPass,  // cancelled once the file was already written over
};

/// Shown when only the name could be deleted.
inline constexpr std::u16string_view kNameOnlyDeletedMessage =
    u"The profile file was not overwritten: it has other links or is no regular file.\n"
    u"Only its name was deleted.";
inline constexpr std::u16string_view kNotWritableNameOnlyDeletedMessage =
    u"The profile file was not overwritten: it belongs to another user and may not be "
    u"written.\nOnly its name was deleted.";
/// The line of a wipe stopped after its first pass, and its status text.
inline constexpr std::u16string_view kWipeStoppedMessage =
    u"The profile had already been overwritten, so it has been deleted.";
inline constexpr std::u16string_view kWipeStoppedStatus =
    u"Wipe stopped: the profile has been deleted.";

/// What a wipe does after each pass: it pauses 10 ms. Tests put a shorter
/// pause, or one that holds the wipe until they let it go; empty puts the
/// normal pause back. `pass` is the pass just written (1 to 250).
using WipePassPause = std::function<void(int pass)>;
void setWipePassPause(WipePassPause pause);

/// The passes over a file already taken: each draws the next block from the
/// generator, hands its text to `writePass` (which writes it over the file
/// from its start, flushed) and pauses. After the first pass what is left of
/// the file is random text, so a cancel stops the passes and the caller
/// still deletes the file. Progress goes to the calling thread's observer.
WipeEnd overwritePasses(crypto::TipcEzRand& random,
                        const std::function<void(const Text& passText)>& writePass);

}  // namespace tessarn::core
