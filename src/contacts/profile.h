// Buddy profiles: the plain record, the inputs derived from the PIN, buddy
// names and their paths, and the three procedures that seal and open a
// profile through the window state.
#pragma once

#include "app/fileio.h"
#include "crypto/secure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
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

/// False for a PIN under which the profile keys run no iteration (333 x P
/// below 1): they would then not depend on the buddy-list password. New
/// profiles are refused such a PIN; a stored file sealed with one still opens.
bool pinIterates(std::int32_t pin);

/// The message box text of a refused PIN (the field is marked as well).
inline constexpr std::u16string_view kPinTooSmallMessage =
    u"Could not add buddy to your buddylist!\nReason: The Pin must be a number from 1 upwards";

/// Raised by sealing under a PIN that runs no iteration.
class EWeakPin : public std::runtime_error {
public:
    EWeakPin();
};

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

/// A name of a file in the profiles folder, whatever else it holds: not
/// empty, not "." or "..", no "/" and no U+0000.
bool isProfileFileName(const Text& name);

/// Whether a decrypted record holds key inputs that an add can have saved:
/// password and passphrase long enough for "Initialize Keys", a PIM that is
/// a number. Anything else comes from a damaged file or wrong profile keys.
bool couldBeSaved(const std::array<Text, 4>& record);

/// The message box text of a refused name.
inline constexpr std::u16string_view kInvalidBuddyNameMessage =
    u"Invalid buddy name: use a plain name without path characters.";

/// Why the name of a new profile is refused, checked in this order.
enum class NewNameFault {
    None,
    NotPlain,  // checkBuddyName refuses it
    Hidden,    // starts with ".": its file would never be listed
    TooLong,   // its file, or the temporary file of its save, exceeds the folder's limit
};
/// fileNameLimit: the longest file name (bytes) of the profiles folder.
NewNameFault newProfileNameFault(const Text& name, std::size_t fileNameLimit);
/// The message box text of each fault (empty for None).
std::u16string_view newNameFaultMessage(NewNameFault fault);

inline constexpr std::u16string_view kHiddenBuddyNameMessage =
    u"Invalid buddy name: a name must not start with a dot.";
inline constexpr std::u16string_view kLongBuddyNameMessage =
    u"Invalid buddy name: the name is too long for the file system.";

using app::kProfilesFolder;
/// Shown once per run when group or others may read the profiles folder.
inline constexpr std::u16string_view kOpenProfilesFolderMessage =
    u"Other users can read the profiles folder.\n"
    u"Make it private, for instance with: chmod 700 profiles";
/// The extension of every profile file.
using app::kProfileSuffix;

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
/// A PIN that runs no iteration raises EWeakPin before anything changes.
void sealProfile(app::TTessarn& window);
/// Profile key setup, then the memo (the file's text) back through nine layers.
void openProfile(app::TTessarn& window);

}  // namespace tessarn::contacts
