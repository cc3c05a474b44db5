#include "core/buddy_names.h"

#include "core/contacts_folder.h"
#include "crypto/codepage.h"
#include "crypto/files.h"
#include "i18n/translate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <system_error>

namespace tessarn::core {
namespace {

bool isHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

Text lowerCase(const Text& t) {
    Text out = t;
    for (auto& c : out) c = static_cast<char16_t>(std::towlower(c));
    return out;
}

}  // namespace

Text openProfilesFolderMessage(const std::filesystem::path& profilesFolder) {
    return crypto::utf8ToUtf16(i18n::arg(i18n::tr("core",
                                                  "Other users can read the profiles folder.\n"
                                                  "Make it private, for instance with: %1"),
                                         {"chmod 700 " + shellWord(profilesFolder.string())}));
}

// The search resumes behind each cut, so a suffix formed by joining the remains stays:
// ".bd.bddydy" becomes ".bddy".
Text normaliseBuddyName(const Text& name) {
    Text out;
    out.reserve(name.size());
    std::size_t start = 0;
    for (;;) {
        const auto at = name.find(kProfileSuffix, start);
        out.append(name, start, at == Text::npos ? Text::npos : at - start);
        if (at == Text::npos) return out;
        start = at + kProfileSuffix.size();
    }
}

bool checkBuddyName(const Text& name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

bool isProfileFileName(const Text& name) {
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == Text::npos &&
           name.find(u'\0') == Text::npos;
}

NewNameFault newProfileNameFault(const Text& name, std::size_t fileNameLimit) {
    if (!checkBuddyName(name)) return NewNameFault::NotPlain;
    // Reading the first character relies on checkBuddyName having refused an empty name.
    if (name[0] == u'.') return NewNameFault::Hidden;
    Text file = name;
    file.append(kProfileSuffix);
    // The limit counts UTF-8 bytes, not characters: an umlaut takes two, so a name can be too long
    // with fewer characters than the limit.
    if (crypto::utf16ToUtf8(file).size() > longestReplaceableName(fileNameLimit))
        return NewNameFault::TooLong;
    return NewNameFault::None;
}

std::u16string_view newNameFaultMessage(NewNameFault fault) {
    switch (fault) {
        case NewNameFault::NotPlain:
            return kInvalidBuddyNameMessage;
        case NewNameFault::Hidden:
            return kHiddenBuddyNameMessage;
        case NewNameFault::TooLong:
            return kLongBuddyNameMessage;
        case NewNameFault::None:
            break;
    }
    return {};
}

std::string profilePath(const Text& name) {
    Text item = name;
    item.append(kProfileSuffix);
    return profileItemPath(item);
}

std::string profileItemPath(const Text& item) {
    return std::string(kProfilesFolder) + "/" + crypto::utf16ToUtf8(item);
}

EUnreadableFolder::EUnreadableFolder(const std::filesystem::path& folder, int error)
    : EFileError(crypto::fileFailureText(TESSARN_TEXT("core", "Cannot read folder \"%1\". %2"),
                                         folder, std::strerror(error))),
      m_folder(folder),
      m_error(error) {}

std::vector<Text> listProfiles(const std::filesystem::path& folder) {
    // Every operation on the folder lists it (the window at its start and
    // after each change, every command of tessarn-cli), so what a killed wipe
    // left is written over and gone by the next one.
    static_cast<void>(crypto::finishAbandonedWipes(folder));
    std::vector<Text> items;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        // Only where the name itself is missing: a link by that name that
        // leads nowhere is a folder that cannot be reached.
        struct stat st {};
        if (ec == std::errc::no_such_file_or_directory && ::lstat(folder.c_str(), &st) != 0 &&
            errno == ENOENT)
            return items;
        throw EUnreadableFolder(folder, ec.value());
    }
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // A name that is no UTF-8 has no exact text: the item would name
        // another path than the file's, so it is left out like a hidden one.
        if (isHidden(name) || !crypto::isValidUtf8(name) || !it->is_regular_file(typeError))
            continue;
        const Text text = crypto::utf8ToUtf16(name);
        if (text.size() <= kProfileSuffix.size() || !text.ends_with(kProfileSuffix)) continue;
        items.push_back(text);
    }
    if (ec) throw EUnreadableFolder(folder, ec.value());
    std::sort(items.begin(), items.end(), [](const Text& a, const Text& b) {
        const Text la = lowerCase(a), lb = lowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return items;
}

}  // namespace tessarn::core
