// Buddy profiles: the plain record, the inputs derived from the PIN, buddy
// names and their paths, and the three procedures that seal and open a
// profile through the window state.
#pragma once

#include "crypto/secure.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarn::app {
class TTessarn;
}

namespace tessarn::contacts {

using crypto::Text;

/// Decimal text of P*P*P + P + P in 32-bit two's-complement arithmetic (every
/// product and sum modulo 2^32, read as signed). The wrap-around above 1290 is
/// part of the file format: existing profiles only open with the wrapped salt.
Text profileSalt(std::int32_t pin);

/// 333 * P, wrapped the same way.
std::int32_t profileIterations(std::int32_t pin);

/// The four lines joined by CR LF, no line break after the last.
Text profileRecord(const Text& password, const Text& passphrase, const Text& pim,
                   const Text& keyStyleCode);

/// The four fields of a decrypted record: line i (lines separated by CR LF),
/// an empty text for a missing line; lines after the fourth are ignored.
std::array<Text, 4> readProfileRecord(const Text& text);

/// Removes every occurrence of ".bddy" (case-sensitive, left to right, not
/// rescanning what remains at the cut).
Text normaliseBuddyName(const Text& name);

/// A name decides a path inside the profiles folder, so it must be a plain
/// file name: not empty, not "." or "..", no "/" or "\", no control character
/// (below U+0020, or U+007F).
bool checkBuddyName(const Text& name);

/// The message box text of a refused name.
inline constexpr std::u16string_view kInvalidBuddyNameMessage =
    u"Invalid buddy name: use a plain name without path characters.";

inline constexpr const char* kProfilesFolder = "profiles";
/// The extension of every profile file.
inline constexpr std::u16string_view kProfileSuffix = u".bddy";

/// "profiles/" + name + ".bddy" in the file system's encoding (UTF-8).
std::string profilePath(const Text& name);
/// "profiles/" + a list item (which already carries its ".bddy").
std::string profileItemPath(const Text& item);

// The procedures work on the window state of the given window. Each ends at
// the first failure, leaving what it changed so far (the callers decide what
// must not stay on screen).

/// Puts the two profile keys into I and K, "3333" into Iter, selects Paranoia
/// and runs "Initialize Keys".
void setupProfileKeys(app::TTessarn& window);
/// Profile key setup, then the memo (the plain record) through nine layers.
void sealProfile(app::TTessarn& window);
/// Profile key setup, then the memo (the file's text) back through nine layers.
void openProfile(app::TTessarn& window);

}  // namespace tessarn::contacts
