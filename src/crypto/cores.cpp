/*
 * Counts the processors in the thread's affinity mask on Linux; elsewhere, or when that call
 * fails, takes the standard library's count.
 */
#include "crypto/cores.h"

#include <sched.h>

#include <thread>

namespace tessarn::crypto {

unsigned usableCores() noexcept {
#if defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int count = CPU_COUNT(&mask);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell.
    return count > 0 ? count : 1;
}

}  // namespace tessarn::crypto
