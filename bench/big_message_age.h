// The age format's part of bench_big_message: peaks and speeds of the codec,
// tessarn-cli --age and the window's press with the age box checked.
#pragma once

#include "child_process.h"

#include <cstddef>
#include <string>

namespace tessarn::bench {

/// A child process's measurement of one age operation; its exit status.
int runAgeChild(const std::string& mode, std::size_t size);

/// The whole age section: memory in child processes, time in this one.
void measureAge(const ChildLauncher& launcher, const std::string& self, std::size_t size,
                int rounds);

}  // namespace tessarn::bench
