/*
 * Locates the per-user settings file and reads the sample texts from it, starting from built-in
 * defaults that recognised key=value lines then replace one by one.
 */
#include "app/settings.h"

#include "crypto/codepage.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace tessarn::app {

std::optional<std::filesystem::path> settingsPath() {
    // An empty variable counts as unset, so it cannot produce a path relative to the working
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tessarn" / "tessarn.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "tessarn" / "tessarn.conf";
    return std::nullopt;
}

SampleTexts defaultSampleTexts() {
    // Samples long enough for the length checks (10, 19 and 23 characters), so
    // that a first try of the window works before the user types anything.
    return {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"};
}

SampleTexts loadSampleTexts(const std::optional<std::filesystem::path>& path) {
    SampleTexts samples = defaultSampleTexts();
    if (!path) return samples;
    std::ifstream in(*path);
    std::string line;
    // A file that did not open fails the first read, which leaves the defaults standing.
    while (std::getline(in, line)) {
        // getline removes only the LF; a CR left by CR LF line ends would become part of the
        // value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        // The split is at the first '=' and nothing is trimmed: "SamplePassword=a=b" gives "a=b",
        // while "SamplePassword =a" matches no key. Of repeated keys the last wins.
        const std::string key = line.substr(0, eq);
        const Text value = crypto::utf8ToUtf16(line.substr(eq + 1));
        if (key == "SamplePassword") samples.password = value;
        else if (key == "SamplePassphrase") samples.passphrase = value;
        else if (key == "SampleBuddyListPassword") samples.buddyListPassword = value;
    }
    return samples;
}

}  // namespace tessarn::app
