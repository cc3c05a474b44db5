// The usable cores follow the affinity mask, not the machine.
#include "crypto/cores.h"

#include "affinity_scope.h"

#include <gtest/gtest.h>

#include <sched.h>

TEST(UsableCores, AreTheProcessorsOfTheAffinityMask) {
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(tessarn::crypto::usableCores(), static_cast<unsigned>(CPU_COUNT(&mask)));
}

TEST(UsableCores, FollowAMaskNarrowedWhileRunning) {
    for (const int wanted : {1, 2}) {
        const AffinityScope narrowed(wanted);
        if (narrowed.cores() < wanted) continue;  // not this many cores here
        EXPECT_EQ(tessarn::crypto::usableCores(), static_cast<unsigned>(wanted));
    }
}
