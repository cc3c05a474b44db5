// Where the contacts live: the one rule by which the window and the command
// line pick the folder that holds "profiles", the folder made on the first
// save, and the notice for profiles left in the home folder by a version that
// kept them beside its start.
#pragma once

#include "crypto/secure.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

/// Why a folder holds the contacts, in the order the rule tries them.
enum class ContactsRule {
    Given,       // --dir DIR
    Portable,    // the working folder already holds a "profiles" entry
    DataFolder,  // the user's data folder of Tessarn
    Working,     // no data folder can be named (no absolute HOME): the working folder
};

struct ContactsFolder {
    std::filesystem::path folder;  // absolute; holds "profiles"
    ContactsRule rule = ContactsRule::Working;
    std::filesystem::path profiles() const;
};

/// $XDG_DATA_HOME/tessarn when XDG_DATA_HOME is an absolute path (a relative
/// one is ignored, as the XDG rule says), else $HOME/.local/share/tessarn
/// when HOME is absolute; empty when neither names one.
std::filesystem::path dataFolder(std::string_view home, std::string_view xdgDataHome);

/// The rule: the given folder (relative to the working folder); else the
/// working folder when it holds a "profiles" entry of any kind (a folder, a
/// link, even a broken one); else the data folder. It reads the file system
/// and creates nothing. The working folder is absolute; home and
/// xdgDataHome are the values of HOME and XDG_DATA_HOME ("" when unset).
ContactsFolder chooseContactsFolder(const std::optional<std::filesystem::path>& dir,
                                    const std::filesystem::path& workingFolder,
                                    std::string_view home, std::string_view xdgDataHome);

/// Makes a folder and every missing folder above it, each readable by the
/// user only; folders that exist are left as they are. True when the folder
/// exists afterwards.
bool makePrivateFolders(const std::filesystem::path& folder) noexcept;

/// "Contacts: " and the profiles folder: the line of `--help` and of
/// `buddy list --verbose`.
std::string contactsLine(const ContactsFolder& contacts);

/// When HOME holds a "profiles" entry, the contacts are not read from there
/// (HOME is not the chosen folder) and the data folder holds none: what the
/// window says once about where those profiles are and how to keep using
/// them. Empty otherwise. Nothing is moved or copied.
Text earlierProfilesNotice(const ContactsFolder& contacts, std::string_view home,
                           std::string_view xdgDataHome);

/// A path as a POSIX shell reads it back: as it is when it holds only
/// characters no shell treats specially, else in single quotes.
std::string shellWord(const std::string& word);

}  // namespace tessarn::core
