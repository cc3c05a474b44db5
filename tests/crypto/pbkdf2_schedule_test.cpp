// The scheduler of the PBKDF2 core's output blocks: every block once, under
// every policy, and a block's failure reaches the caller.
#include "crypto/detail/pbkdf2_schedule.h"

#include "affinity_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace td = tessarn::crypto::detail;
using td::Pbkdf2Threading;

namespace {

class Pbkdf2Schedule : public testing::TestWithParam<Pbkdf2Threading> {};

}  // namespace

TEST_P(Pbkdf2Schedule, RunsEveryBlockExactlyOnce) {
    // One block leaves nothing to share out, and 37 is prime, so no team of 2 to 36 threads can
    // split it evenly.
    for (const std::size_t blocks : {std::size_t{1}, std::size_t{2}, std::size_t{37}}) {
        SCOPED_TRACE(blocks);
        // make_unique value-initializes the array, so the counters start at zero. They are atomic
        // because blocks may run on several threads at once.
        const auto runs = std::make_unique<std::atomic<int>[]>(blocks);
        const auto work = [&](std::size_t b) { ++runs[b]; };
        td::Progress progress;
        td::scheduleBlocks(GetParam(), blocks, 1, progress, td::BlockWork(work));
        // The counters are read as soon as the call returns, so the scheduler must have finished
        // all blocks by then.
        for (std::size_t b = 0; b < blocks; ++b) EXPECT_EQ(runs[b].load(), 1) << "block " << b;
    }
}

TEST_P(Pbkdf2Schedule, AFailingBlockIsThrownToTheCaller) {
    // The first, a middle and the last of 16 blocks. Only one block throws in each run, so the
    // expected message does not depend on which thread gets where first.
    for (const std::size_t failing : {std::size_t{0}, std::size_t{5}, std::size_t{15}}) {
        SCOPED_TRACE(failing);
        const auto work = [&](std::size_t b) {
            if (b == failing) throw std::runtime_error("block " + std::to_string(b));
        };
        td::Progress progress;
        try {
            // An exception that left a thread's own function would end the program, so the
            // scheduler has to carry it over to the calling thread.
            td::scheduleBlocks(GetParam(), 16, 1, progress, td::BlockWork(work));
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "block " + std::to_string(failing));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, Pbkdf2Schedule,
                         testing::Values(Pbkdf2Threading::Sequential, Pbkdf2Threading::Parallel,
                                         Pbkdf2Threading::Automatic),
                         [](const auto& row) {
                             // Each branch returns std::string, since a lambda with a deduced
                             // return type needs the same type at every return.
                             switch (row.param) {
                                 case Pbkdf2Threading::Sequential:
                                     return std::string("Sequential");
                                 case Pbkdf2Threading::Parallel:
                                     return std::string("Parallel");
                                 case Pbkdf2Threading::Automatic:
                                     break;
                             }
                             return std::string("Automatic");
                         });

// Above the threshold, the automatic policy starts threads only where the
// affinity mask leaves more than one core.
TEST(Pbkdf2ScheduleCores, AutomaticRunsOnTheCallerAloneWhereOneCoreIsUsable) {
    for (const int cores : {1, 2}) {
        SCOPED_TRACE(cores);
        const AffinityScope narrowed(cores);
        // The scope may reach fewer cores than asked for; the expectations below would then not
        // hold.
        if (narrowed.cores() < cores) continue;  // not this many cores here
        std::atomic<int> foreign{0};
        const auto caller = std::this_thread::get_id();
        const auto work = [&](std::size_t) {
            if (std::this_thread::get_id() != caller) ++foreign;
        };
        td::Progress progress;
        td::scheduleBlocks(Pbkdf2Threading::Automatic, 8, 1000000, progress, td::BlockWork(work));
        EXPECT_EQ(progress.threaded, cores > 1);
        // With two cores only the threaded flag is checked, not how the blocks were divided.
        if (cores == 1) {
            EXPECT_EQ(foreign.load(), 0);
        }
    }
}
