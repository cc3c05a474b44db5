#pragma once

#include <chrono>
#include <string>

namespace tessarn::app {

/// Runs one command text through the command interpreter ($SHELL, else sh from
/// the search path) with "-c", its standard streams on /dev/null, and waits for it. The
/// result is ignored; an interpreter that does not return within the timeout
/// is killed, so a click can never hang the window. Returns false when the
/// interpreter could not be started or was killed.
bool runShellCommand(const std::string& command,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace tessarn::app
