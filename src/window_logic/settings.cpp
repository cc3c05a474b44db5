/*
 * Keeps the program's settings in a small text file of "key=value" lines. The loaders share
 * readSettings(), which passes each pair to a callback, and they fall back to defaults when
 * nothing could be read. Where a key is repeated, its last line wins. saveSwitch() walks the raw
 * text itself instead, because it has to carry comments and foreign lines over, and it lets a read
 * error through rather than rewrite the file from nothing.
 */
#include "window_logic/settings.h"

#include "crypto/codepage.h"
#include "crypto/files.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace tessarn::app {

std::optional<std::filesystem::path> settingsPath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tessarn" / "tessarn.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "tessarn" / "tessarn.conf";
    // Without a path the loaders give their defaults and saveSwitch() does nothing.
    return std::nullopt;
}

SampleTexts defaultSampleTexts() {
    // Samples long enough for the length checks (10, 19 and 23 characters), so
    // that a first try of the window works before the user types anything.
    return {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"};
}

namespace {

// Calls take(key, value) for every "key=value" line; comments start with '#'.
// A settings file is small; one that is missing, unreadable or larger than
// this is as good as none.
constexpr std::uintmax_t kMostSettingsBytes = 1 << 20;

template <class Take>
void readSettings(const std::optional<std::filesystem::path>& path, Take take) {
    if (!path) return;
    crypto::Bytes bytes;
    try {
        bytes = crypto::readWholeFile(*path, kMostSettingsBytes);
    } catch (const crypto::EFileError&) {
        return;
    }
    // The view points into bytes, which must stay unchanged during the loop; take gets copies.
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Editors may start the file with a UTF-8 byte order mark; the first
    // setting's name starts after it.
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first '=' splits the line, so "K=a=b" gives the key "K" and the value "a=b". Blanks
        // are not trimmed: "K =1" has the key "K " and matches no setting.
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string_view::npos) continue;
        take(std::string(line.substr(0, eq)),
             crypto::utf8ToUtf16(std::string(line.substr(eq + 1))));
    }
}

}  // namespace

// An empty value still counts as set: "SamplePassword=" replaces the default with an empty text.
SampleTexts loadSampleTexts(const std::optional<std::filesystem::path>& path) {
    SampleTexts samples = defaultSampleTexts();
    readSettings(path, [&](const std::string& key, const Text& value) {
        if (key == "SamplePassword")
            samples.password = value;
        else if (key == "SamplePassphrase")
            samples.passphrase = value;
        else if (key == "SampleBuddyListPassword")
            samples.buddyListPassword = value;
    });
    return samples;
}

bool isAcceptedBannerLink(const Text& link) {
    constexpr std::u16string_view scheme = u"https://";
    // The scheme alone is refused, and the comparison is case-sensitive.
    if (link.size() <= scheme.size() || link.compare(0, scheme.size(), scheme) != 0) return false;
    for (char16_t c : link)
        if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    return true;
}

bool loadSwitch(const std::string& key, const std::optional<std::filesystem::path>& path) {
    bool on = false;
    readSettings(path, [&](const std::string& k, const Text& value) {
        // Only the exact value "1" means on; "true" or "1 " reads as off.
        if (k == key) on = value == u"1";
    });
    return on;
}

void saveSwitch(const std::string& key, bool on, const std::optional<std::filesystem::path>& path) {
    if (!path) return;
    crypto::Bytes old;
    if (std::filesystem::exists(*path)) old = crypto::readWholeFile(*path, kMostSettingsBytes);
    const std::string line = key + "=" + (on ? "1" : "0");
    std::string text(old.begin(), old.end());
    std::string out;
    bool replaced = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view l = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::string_view bare = l;
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        // Including the '=' keeps longer names apart: for "AgeFormat" the first 10 characters are
        // compared, so "AgeFormatX=1" is not taken for it.
        if (bare.substr(0, key.size() + 1) == key + "=") {
            // A later duplicate has to go, as loadSwitch() would take its old value over the new
            // one.
            if (replaced) continue;  // one line of the key is enough
            out += line;
            replaced = true;
        } else {
            // l still has its '\r', so foreign lines keep their line ending.
            out += l;
        }
        out += '\n';
    }
    if (!replaced) out += line + "\n";
    const std::filesystem::path folder = path->parent_path();
    // A folder that exists already keeps its permissions.
    if (!folder.empty() && !std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    crypto::writeFileReplacing(*path, crypto::Bytes(out.begin(), out.end()));
}

Text loadBannerLink(const std::optional<std::filesystem::path>& path) {
    Text link;
    readSettings(path, [&](const std::string& key, const Text& value) {
        if (key == "BannerLink") link = value;
    });
    // The check sees only the last link given; an earlier acceptable one does not stand in for it.
    return isAcceptedBannerLink(link) ? link : Text();
}

}  // namespace tessarn::app
