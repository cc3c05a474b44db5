// The few values that are not typed by the user: the sample texts that fill
// the password, passphrase and buddy-list password fields at start. They live
// in a settings file rather than in the program text.
#pragma once

#include "window_logic/window_state.h"

#include <filesystem>
#include <optional>

namespace tessarn::app {

/// $XDG_CONFIG_HOME/tessarn/tessarn.conf, else ~/.config/tessarn/tessarn.conf.
std::optional<std::filesystem::path> settingsPath();

/// Reads "SamplePassword=", "SamplePassphrase=" and "SampleBuddyListPassword="
/// lines (UTF-8); a missing file or key gives the default of that key.
SampleTexts loadSampleTexts(const std::optional<std::filesystem::path>& path = settingsPath());

/// The defaults, used when the settings file does not set a value.
SampleTexts defaultSampleTexts();

/// The "BannerLink=" line: the link a click on the banner opens. Empty when
/// the file or the line is missing or the value is no acceptable link.
Text loadBannerLink(const std::optional<std::filesystem::path>& path = settingsPath());

/// A yes/no line ("AgeFormat=1"); false when the file or the line is missing.
bool loadSwitch(const std::string& key,
                const std::optional<std::filesystem::path>& path = settingsPath());

/// Sets a yes/no line in the settings file, keeping every other line as it
/// is; the file and its folder are made when missing (readable by the user
/// only). The file is replaced whole, never left half written. Raises
/// crypto::EFileError when it cannot be written.
void saveSwitch(const std::string& key, bool on,
                const std::optional<std::filesystem::path>& path = settingsPath());

/// The setting of the window's "age format (authenticated)" check box.
inline constexpr const char* kAgeFormatSetting = "AgeFormat";

/// An https URL without blanks or control characters; nothing else is opened.
bool isAcceptedBannerLink(const Text& link);

}  // namespace tessarn::app
