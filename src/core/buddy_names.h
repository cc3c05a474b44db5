// Buddy names and the profiles folder: how a name becomes a file of the
// folder, which names a new profile may take, and the folder's listing.
#pragma once

#include "core/profile_file.h"
#include "crypto/secure.h"
#include "crypto/user_text.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::core {

using crypto::Text;

/// Removes every occurrence of ".bddy" (case-sensitive, left to right, not
/// rescanning what remains at the cut).
Text normaliseBuddyName(const Text& name);

/// A name decides a path inside the profiles folder, so it must be a plain
/// file name: not empty, not "." or "..", no "/" or "\", no control character
/// (below U+0020, or U+007F).
bool checkBuddyName(const Text& name);

/// A name of a file in the profiles folder, whatever else it holds: not
/// empty, not "." or "..", no "/" and no U+0000. The command line names
/// profiles by their file names; the window keeps to plain names.
bool isProfileFileName(const Text& name);

/// The message box text of a refused name.
inline constexpr crypto::UserText kInvalidBuddyNameMessage{
    TESSARN_TEXT("core", "Invalid buddy name: use a plain name without path characters.")};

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

inline constexpr crypto::UserText kHiddenBuddyNameMessage{
    TESSARN_TEXT("core", "Invalid buddy name: a name must not start with a dot.")};
inline constexpr crypto::UserText kLongBuddyNameMessage{
    TESSARN_TEXT("core", "Invalid buddy name: the name is too long for the file system.")};

/// Shown once per run when group or others may read the profiles folder:
/// the command that makes it private names the folder wherever it is.
Text openProfilesFolderMessage(const std::filesystem::path& profilesFolder);

/// "profiles/" + name + ".bddy" in the file system's encoding (UTF-8).
std::string profilePath(const Text& name);
/// "profiles/" + a list item (which already carries its ".bddy").
std::string profileItemPath(const Text& item);

/// A profiles folder that is there but cannot be listed: no permission, a
/// link that leads nowhere (a volume not mounted) or to a file, a read that
/// fails. what() is the window's text: "Cannot read folder \"PATH\". REASON".
class EUnreadableFolder : public crypto::EFileError {
public:
    EUnreadableFolder(const std::filesystem::path& folder, int error);
    const std::filesystem::path& folder() const { return m_folder; }
    /// The errno value of the failure.
    int error() const { return m_error; }

private:
    std::filesystem::path m_folder;
    int m_error;
};

/// The profile files of a folder as the contact list shows them: every
/// regular file whose name ends in ".bddy" (and is more than that), that is
/// not hidden and whose name is UTF-8, sorted alphabetically without regard
/// to case. A folder that does not exist at all lists nothing; one that is
/// there and cannot be read throws EUnreadableFolder, so that an empty list
/// always means that there are no profiles.
std::vector<Text> listProfiles(const std::filesystem::path& profilesFolder);

}  // namespace tessarn::core
