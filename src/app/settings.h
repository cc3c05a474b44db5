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

}  // namespace tessarn::app
