// How many cores this process may run on.
#pragma once

namespace tessarn::crypto {

/// The processors in the calling thread's affinity mask (what taskset, cgroup
/// cpusets and the like leave it), at least 1. std::thread::hardware_concurrency
/// counts the machine's processors instead, and threads started beyond the
/// usable ones only take turns on the same core. Asked anew on every call (a
/// system call): the mask may change while the program runs.
unsigned usableCores() noexcept;

}  // namespace tessarn::crypto
