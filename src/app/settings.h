// The few values that are not typed by the user: the sample texts that fill
// the password, passphrase and buddy-list password fields at start. They live
// in a settings file rather than in the program text.
#pragma once

#include "app/window_state.h"

#include <filesystem>
#include <optional>

namespace tessarn::app {

/// $XDG_CONFIG_HOME/tessarn/tessarn.conf, else ~/.config/tessarn/tessarn.conf.
std::optional<std::filesystem::path> settingsPath();

/// Reads "SamplePassword=", "SamplePassphrase=" and "SampleBuddyListPassword="
/// lines (UTF-8); a missing file or key gives the default of that key. The
/// file is only read, never written.
SampleTexts loadSampleTexts(const std::optional<std::filesystem::path>& path = settingsPath());

/// The defaults, used when the settings file does not set a value.
SampleTexts defaultSampleTexts();

/// The "BannerLink=" line: the link a click on the banner opens. Empty when
/// the file or the line is missing or the value is no acceptable link.
Text loadBannerLink(const std::optional<std::filesystem::path>& path = settingsPath());

/// An https URL without blanks or control characters; nothing else is opened.
bool isAcceptedBannerLink(const Text& link);

}  // namespace tessarn::app
