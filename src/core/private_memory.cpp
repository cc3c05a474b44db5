/*
 * Clears the process's dumpable flag and sets both core-size limits, soft and hard, to zero.
 */
#include "core/private_memory.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace tessarn::core {

void keepMemoryPrivate() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace tessarn::core
