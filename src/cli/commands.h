// The commands of tessarn-cli. Each calls the core's functions on the inputs
// in the order, with the checks and the texts of the window's handlers, so
// every result is the one the window gives for the same inputs.
#pragma once

#include "cli/options.h"

#include "core/contacts_folder.h"
#include "crypto/error.h"

#include <stdexcept>

namespace tessarn::cli {

/// A refusal or an error of the window's operations: its text followed by a
/// line break, exactly as the window's message box shows it.
class WindowFailure : public crypto::ETessarn {
public:
    using ETessarn::ETessarn;
};

/// Runs a parsed command line on the contacts of the given folder (chosen by
/// core::chooseContactsFolder from --dir and the process's start); returns
/// the exit status. Throws Failure or WindowFailure when the operation fails.
int run(const Options& options, const core::ContactsFolder& contacts);

}  // namespace tessarn::cli
