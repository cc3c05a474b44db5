// The wipe that the window and the command line run, under the interleavings,
// kills and failures that users meet: each through a step or pause point
// passed in, never through timing.
#include "core/buddy_names.h"
#include "core/components.h"
#include "core/profile_file.h"
#include "core/profile_wipe.h"
#include "crypto/files.h"

#include "contacts_fixture.h"
#include "support/gate.h"
#include "support/wipe_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace contacts_test;
using tessarn::core::WipeEnd;
using tessarn::core::WipeStep;
using tessarn::test::Gate;
using tessarn::test::TestWipeSteps;

// A profile's bytes: long enough to span a pass and to be told from any
// pass's random text.
const std::string kOldProfile = std::string(40000, 'A') + "the old profile";
const std::string kNewProfile = std::string(30000, 'B') + "the newer profile";

class WipeFixture : public testing::Test {
protected:
    WipeFixture() : m_profiles(makeProfilesFolder(m_dir.path())), m_file(m_profiles / "x.bddy") {}

    WipeEnd wipe(TestWipeSteps& steps) {
        return tessarn::core::wipeProfile(m_file, m_components.wipeRandom, steps);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(m_profiles))
            found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // The exit status of body run in a forked child, which ends by _exit so
    // that nothing of the test process runs twice; -1 when it did not exit.
    static int exitOfChild(const std::function<int()>& body) {
        const pid_t pid = ::fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            ::alarm(60);
            ::_exit(body());
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // Whether any file in the folder still holds a part of the old profile.
    bool oldBytesReadable() const {
        for (const auto& e : fs::directory_iterator(m_profiles))
            if (readFile(e.path()).find("AAAAAAAAAAAAAAAA") != std::string::npos) return true;
        return false;
    }

    TempFolder m_dir;
    fs::path m_profiles, m_file;
    tessarn::core::Components m_components;
};

// Two wipes of one name and an add between them: the second wipe opened the
// old file before the first took it, waits for its lock, and meanwhile a new
// profile is saved under the name. The second wipe leaves the new profile
// alone and says so; it survives, byte for byte.
TEST_F(WipeFixture, SecondWipeOfANameNeverTakesANewerProfile) {
    writeFile(m_file, kOldProfile);
    Gate firstLocked, secondOpened, secondLocked, newSaved;
    TestWipeSteps first, second;
    first.onStep = [&](WipeStep step) {
        if (step != WipeStep::Locked) return;
        firstLocked.open();
        secondOpened.wait();
    };
    second.onStep = [&](WipeStep step) {
        if (step == WipeStep::Opened) secondOpened.open();
        if (step != WipeStep::Locked) return;
        secondLocked.open();
        newSaved.wait();
    };
    WipeEnd firstEnd{}, secondEnd{};
    std::thread firstWipe([&] { firstEnd = wipe(first); });
    ASSERT_TRUE(firstLocked.wait());
    std::thread secondWipe([&] { secondEnd = wipe(second); });
    // The second gets the lock only once the first has deleted the file.
    ASSERT_TRUE(secondLocked.wait());
    firstWipe.join();
    const tessarn::crypto::Bytes newer(kNewProfile.begin(), kNewProfile.end());
    tessarn::core::writeFileReplacing(m_file, newer);
    newSaved.open();
    secondWipe.join();

    EXPECT_EQ(firstEnd, WipeEnd::Overwritten);
    EXPECT_EQ(secondEnd, WipeEnd::WipedMeanwhile);
    EXPECT_EQ(readFile(m_file), kNewProfile);
    EXPECT_EQ(names(), std::vector<std::string>{"x.bddy"});
}

// A save that replaces the profile between a wipe's open and its lock: the
// wipe finds the name holding another file and leaves it.
TEST_F(WipeFixture, ProfileReplacedBeforeTheLockIsLeftAlone) {
    writeFile(m_file, kOldProfile);
    TestWipeSteps steps;
    steps.onStep = [&](WipeStep step) {
        if (step != WipeStep::Opened) return;
        const tessarn::crypto::Bytes newer(kNewProfile.begin(), kNewProfile.end());
        tessarn::core::writeFileReplacing(m_file, newer);
    };
    EXPECT_EQ(wipe(steps), WipeEnd::WipedMeanwhile);
    EXPECT_EQ(readFile(m_file), kNewProfile);
    EXPECT_EQ(names(), std::vector<std::string>{"x.bddy"});
}

// ---- Killed at every step ---------------------------------------------------------

struct KillCase {
    const char* name;
    WipeStep step;
    int times;          // the how-manieth time the step is reached
    bool profileStays;  // killed before the file left its name
};

class WipeKilled : public WipeFixture, public testing::WithParamInterface<KillCase> {};

// A wipe killed at any step leaves either the whole profile at its name
// (nothing taken yet) or nothing listed; what it left is written over and
// gone after the next operation on the folder, here a listing.
TEST_P(WipeKilled, LeavesNothingReadableAfterTheNextOperation) {
    const KillCase& c = GetParam();
    writeFile(m_file, kOldProfile);
    const int status = exitOfChild([&] {
        TestWipeSteps steps;
        int reached = 0;
        steps.onStep = [&](WipeStep step) {
            if (step == c.step && ++reached == c.times) ::_exit(0);
        };
        try {
            wipe(steps);
        } catch (...) {
        }
        return 1;  // the step was never reached
    });
    ASSERT_EQ(status, 0);

    const std::vector<tessarn::core::Text> listed = tessarn::core::listProfiles(m_profiles);
    if (c.profileStays) {
        EXPECT_EQ(listed, std::vector<tessarn::core::Text>{u"x.bddy"});
        EXPECT_EQ(readFile(m_file), kOldProfile);
        EXPECT_EQ(names(), std::vector<std::string>{"x.bddy"});
    } else {
        EXPECT_TRUE(listed.empty());
        EXPECT_FALSE(oldBytesReadable());
        EXPECT_TRUE(names().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, WipeKilled,
                         testing::Values(KillCase{"Opened", WipeStep::Opened, 1, true},
                                         KillCase{"Locked", WipeStep::Locked, 1, true},
                                         KillCase{"TakenFromName", WipeStep::TakenFromName, 1,
                                                  false},
                                         KillCase{"FirstPass", WipeStep::PassWritten, 1, false},
                                         KillCase{"LaterPass", WipeStep::PassWritten, 120, false},
                                         KillCase{"Removed", WipeStep::Removed, 1, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- The true outcome ---------------------------------------------------------------

// Descriptors the process may still open before a wipe runs out of them: none
// (the file cannot be opened) or one (it cannot be opened for writing).
class WipeOutOfDescriptors : public WipeFixture, public testing::WithParamInterface<int> {};

// A file that cannot be opened for a reason other than another user's
// rights stays at its name, untouched, and the message gives the reason.
TEST_P(WipeOutOfDescriptors, LeavesTheProfileAndGivesTheReason) {
    writeFile(m_file, kOldProfile);
    const int status = exitOfChild([&] {
        TestWipeSteps steps;
        tessarn::crypto::TipcEzRand& random = m_components.wipeRandom;
        const fs::path file = m_file;
        // The sanitizer's check of a virtual call needs descriptors of its
        // own the first time it meets a type: it meets them here.
        static_cast<tessarn::core::WipeSteps&>(steps).pause(0);
        static_cast<tessarn::crypto::WipeObserver&>(steps).reached(WipeStep::Opened);
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit normal = limit;
        limit.rlim_cur = static_cast<rlim_t>(lowest + GetParam());
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
        try {
            tessarn::core::wipeProfile(file, random, steps);
        } catch (const tessarn::crypto::EFileError& e) {
            ::setrlimit(RLIMIT_NOFILE, &normal);
            return std::strstr(e.what(), std::strerror(EMFILE)) ? 0 : 3;
        }
        return 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(m_file), kOldProfile);
    EXPECT_EQ(names(), std::vector<std::string>{"x.bddy"});
}

INSTANTIATE_TEST_SUITE_P(Limits, WipeOutOfDescriptors, testing::Values(0, 1));

// Each pass writes over exactly the file's length, so a small profile never
// grows (and a full disk cannot stop the first pass).
TEST_F(WipeFixture, PassesNeverGrowTheFile) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{38544},
                                   std::size_t{65536}, std::size_t{70001}}) {
        writeFile(m_file, std::string(size, 'A'));
        TestWipeSteps steps;
        bool sizeKept = true;
        steps.onStep = [&](WipeStep step) {
            if (step != WipeStep::PassWritten) return;
            for (const auto& e : fs::directory_iterator(m_profiles))
                sizeKept = sizeKept && fs::file_size(e.path()) == size;
        };
        EXPECT_EQ(wipe(steps), WipeEnd::Overwritten) << size;
        EXPECT_TRUE(sizeKept) << size;
        EXPECT_TRUE(names().empty()) << size;
    }
}

// A show or load that opened the profile before a wipe took it waits for the
// wipe and then says that the profile is being wiped: it never reads a pass.
TEST_F(WipeFixture, ReadDuringAWipeWaitsAndSaysSo) {
    writeFile(m_file, kOldProfile);
    Gate wipeLocked, readerOpened;
    TestWipeSteps steps;
    steps.onStep = [&](WipeStep step) {
        if (step != WipeStep::Locked) return;
        wipeLocked.open();
        readerOpened.wait();
    };
    std::thread wiping([&] { wipe(steps); });
    ASSERT_TRUE(wipeLocked.wait());
    std::optional<std::string> failure;
    std::thread reading([&] {
        try {
            tessarn::core::readProfileFile(m_file);
        } catch (const tessarn::crypto::EFileError& e) {
            failure = e.what();
        }
    });
    // The reader has the file open once a second descriptor of it exists.
    const struct stat profile = [&] {
        struct stat st {};
        ::stat(m_file.c_str(), &st);
        return st;
    }();
    for (bool opened = false; !opened; std::this_thread::yield()) {
        int count = 0;
        for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
            struct stat st {};
            if (::stat(e.path().c_str(), &st) == 0 && st.st_ino == profile.st_ino &&
                st.st_dev == profile.st_dev)
                ++count;
        }
        opened = count >= 2;  // the wipe's and the reader's
    }
    readerOpened.open();
    wiping.join();
    reading.join();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Cannot open file \"" + m_file.string() + "\". The profile is being wiped");
}

// A deletion that fails after all the passes (here a folder put where the
// wipe file was) is a failure, never a wipe reported as done.
TEST_F(WipeFixture, DeletionThatFailsAfterThePassesIsAFailure) {
    writeFile(m_file, kOldProfile);
    TestWipeSteps steps;
    int passes = 0;
    steps.onStep = [&](WipeStep step) {
        if (step != WipeStep::PassWritten || ++passes != tessarn::core::kWipePasses) return;
        for (const auto& e : fs::directory_iterator(m_profiles)) {
            fs::remove(e.path());
            fs::create_directories(e.path() / "in the way");
        }
    };
    try {
        wipe(steps);
        ADD_FAILURE() << "the wipe reported success";
    } catch (const tessarn::crypto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot delete file \"" + m_file.string() + "\".", 0),
                  0u)
            << e.what();
    }
}

// A wipe whose name holds nothing still finishes what a killed wipe of any
// name left in the folder.
TEST_F(WipeFixture, WipeOfANameWithoutAFileFinishesKilledWipes) {
    writeFile(m_profiles / ".y.bddy.7.wipe", kOldProfile);
    TestWipeSteps steps;
    EXPECT_EQ(wipe(steps), WipeEnd::NoFile);
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(tessarn::crypto::finishAbandonedWipes(m_profiles), std::vector<std::string>{});
}

}  // namespace
