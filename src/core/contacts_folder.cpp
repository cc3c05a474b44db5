/*
 * Picks the folder that holds the contacts, creates it on request, and words the texts that name
 * it. Choosing only looks at the file system; makePrivateFolders is the one function here that
 * changes it. HOME and XDG_DATA_HOME come in as arguments, so the choice depends on them, the
 * other arguments and the disk alone. earlierProfilesNotice works from a choice already made but
 * derives the data folder afresh, so it needs the same two values that chooseContactsFolder got.
 */
#include "core/contacts_folder.h"

#include "core/profile_file.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace tessarn::core {
namespace fs = std::filesystem;

namespace {

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

// An entry of any kind: a link counts as it stands, even one whose target is
// gone (an unmounted volume), so that the failure shows there instead of an
// empty list elsewhere.
bool hasEntry(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool isSameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // Comparing the texts alone would miss a link or a final "/"; equivalent compares the folders
    // themselves, and gives false when it fails.
    return a.lexically_normal() == b.lexically_normal() || fs::equivalent(a, b, ec);
}

bool makeOne(const fs::path& folder) noexcept {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    struct stat st {};
    // mkdir also reports EEXIST for a plain file by that name, so the stat, which follows links,
    // accepts only a folder or a link to one.
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

fs::path ContactsFolder::profiles() const {
    return folder / kProfilesFolder;
}

fs::path dataFolder(std::string_view home, std::string_view xdgDataHome) {
    if (isAbsolute(xdgDataHome)) return fs::path(xdgDataHome) / "tessarn";
    if (isAbsolute(home)) return fs::path(home) / ".local" / "share" / "tessarn";
    return {};
}

ContactsFolder chooseContactsFolder(const std::optional<fs::path>& dir,
                                    const fs::path& workingFolder, std::string_view home,
                                    std::string_view xdgDataHome) {
    // An absolute dir replaces the working folder in the join; "../b" from "/home/a" gives
    // "/home/b".
    if (dir) return {(workingFolder / *dir).lexically_normal(), ContactsRule::Given};
    if (hasEntry(workingFolder / kProfilesFolder)) return {workingFolder, ContactsRule::Portable};
    const fs::path data = dataFolder(home, xdgDataHome);
    if (!data.empty()) return {data, ContactsRule::DataFolder};
    return {workingFolder, ContactsRule::Working};
}

bool makePrivateFolders(const fs::path& folder) noexcept {
    try {
        fs::path made;
        bool ok = true;
        for (const fs::path& part : folder.lexically_normal()) {
            if (part.empty()) continue;  // the empty name after a final "/"
            made /= part;
            if (made == made.root_path()) continue;
            // The last folder alone decides: a failure higher up shows there too if it left the
            // path missing.
            ok = makeOne(made);
        }
        return ok;
    } catch (...) {
        return false;  // no memory for the path: nothing was made
    }
}

std::string contactsLine(const ContactsFolder& contacts) {
    return i18n::arg(i18n::tr("core", "Contacts: %1"), {contacts.profiles().string()});
}

std::string shellWord(const std::string& word) {
    constexpr std::string_view kPlain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%=";
    if (!word.empty() && word.find_first_not_of(kPlain) == std::string::npos) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens it: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Text earlierProfilesNotice(const ContactsFolder& contacts, std::string_view home,
                           std::string_view xdgDataHome) {
    const fs::path data = dataFolder(home, xdgDataHome);
    // XDG_DATA_HOME can name a data folder without an absolute HOME, but the earlier place is
    // found only through HOME.
    if (data.empty() || !isAbsolute(home)) return {};
    const fs::path earlier = fs::path(home) / kProfilesFolder;
    if (isSameFolder(contacts.folder, home) || !hasEntry(earlier) ||
        hasEntry(data / kProfilesFolder))
        return {};
    const std::string command = "mkdir -p -m 700 " + shellWord(data.string()) + " && mv " +
                                shellWord(earlier.string()) + " " + shellWord(data.string()) + "/";
    return crypto::utf8ToUtf16(i18n::arg(
        i18n::tr("core",
                 "The contacts of an earlier version are in %1. This window keeps its contacts "
                 "in %2 and moves nothing by itself.\n\n"
                 "To keep using them, start Tessarn from your home folder (as the desktop's menu "
                 "does), or move them to the data folder, where Tessarn looks whenever the "
                 "folder it starts from holds no profiles:\n\n%3"),
        {earlier.string(), contacts.profiles().string(), command}));
}

}  // namespace tessarn::core
