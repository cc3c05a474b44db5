// The commands of tessarn-cli. Each drives the main window on the headless
// front end exactly as a user would (typing into fields, clicking buttons and
// list items) and reads the results from the window state, so every result
// is the one the window gives for the same inputs.
#pragma once

#include "cli/options.h"

#include <stdexcept>

namespace tessarn::cli {

/// The window showed message boxes (a refusal or an error): their texts, each
/// followed by a line break, exactly as the window shows them.
class WindowFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs a parsed command line; returns the exit status. Throws Failure or
/// WindowFailure when the operation fails.
int run(const Options& options);

}  // namespace tessarn::cli
