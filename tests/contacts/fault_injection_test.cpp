// Faults of the file system under the contact list: writes cut short by a
// file-size limit, a profiles folder that is no folder, folders and files
// without permission, and profile files that no sealing made. Each must end
// in a message box with the system's error, in bounded time and memory, and
// leave every existing profile as it was.
//
// Faults that change the process (a file-size limit, dropped permissions) run
// in a forked child that reports back through a pipe; the test process keeps
// its limits, and a child that hangs is ended by an alarm instead of the suite.
#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"

#include "contacts_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace contacts_test;

namespace {

const Text kOldPassword = u"the old password";
const Text kNewPassword = u"a new password of another length";
const Text kPassphrase = u"shared passphrase";

// Keys initialised on cheap inputs (PIM 1), PIN 1, the name typed.
void prepare(Window& w, const Text& name, const Text& password) {
    w.initializeKeys(password, kPassphrase, u"1");
    w.fe.userType(Control::Pin, u"1");
    w.fe.userType(Control::BuddyNameEdit, name);
    w.fe.clearMessages();
}

// A profile "erin" written by an ordinary add; returns its bytes.
std::string addErin(const fs::path& workDir) {
    Window w(workDir);
    prepare(w, u"erin", kOldPassword);
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    return readFile(workDir / "profiles" / "erin.bddy");
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string joined(const std::vector<Text>& messages) {
    std::string out;
    for (const Text& m : messages) out += utf8(m) + "\n";
    return out;
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

struct ChildResult {
    bool finished = false;  // exited by itself (no signal, no alarm)
    std::string report;
};

// Runs body in a forked child and returns what it reported. The child ends by
// _exit, so nothing of the test process (its exit handlers, the test
// framework) runs twice.
ChildResult inChild(const std::function<std::string()>& body, unsigned timeoutSeconds = 120) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(timeoutSeconds);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("exception: ") + e.what();
        }
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!result.finished && WIFSIGNALED(status))
        result.report += "\n(child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

// Root passes every permission check; dropping the file capabilities from the
// effective set makes it meet them like any user. Nothing to do for others.
bool dropFileCapabilities() {
    if (::geteuid() != 0) return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The child's report when permissions are not enforced for it after all.
constexpr const char* kNotEnforced = "permissions not enforced";

bool permissionsEnforced(const fs::path& lockedFile) {
    const int fd = ::open(lockedFile.c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    return fd < 0;
}

// Makes the child an ordinary user: as root it becomes nobody (65534) and
// the work folder (and everything in it) becomes nobody's, so that the
// child owns its profiles as their user does. False when that is not possible.
bool becomeOrdinaryUser(const fs::path& workDir, const fs::path& keepOwner = {}) {
    if (::geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    if (::chown(workDir.c_str(), kNobody, kNobody) != 0) return false;
    for (const auto& e : fs::recursive_directory_iterator(workDir, ec))
        if (e.path() != keepOwner && ::lchown(e.path().c_str(), kNobody, kNobody) != 0)
            return false;
    return !ec && ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0 && ::geteuid() == kNobody;
}

// The child's report when it cannot run as an ordinary user.
constexpr const char* kNoOrdinaryUser = "cannot run as an ordinary user";

long peakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// ---- Writes cut short ---------------------------------------------------------

struct SizeLimitCase {
    const char* name;
    long long limit;  // bytes; below zero: the new file's size plus this
    bool written;     // the limit leaves room for the whole file
};

class WriteSizeLimit : public testing::TestWithParam<SizeLimitCase> {};

// A write that stops midway (a full disk, a quota) must leave the old profile
// byte for byte and no temporary file behind; a limit that leaves room for the
// file lets the update through, which shows the limit is where the test puts it.
TEST_P(WriteSizeLimit, LeavesTheOldProfileByteForByte) {
    const auto& c = GetParam();
    TempFolder dir;
    const std::string old = addErin(dir.path());
    ASSERT_FALSE(old.empty());
    const std::size_t record =
        tessarn::core::profileRecord(kNewPassword, kPassphrase, u"1", u"0").size();
    const long long newSize = static_cast<long long>(sealedLength(record));
    ASSERT_NE(static_cast<std::size_t>(newSize), old.size());
    const long long limit = c.limit < 0 ? newSize + c.limit + 1 : c.limit;

    const ChildResult child = inChild([&] {
        Window w(dir.path());
        prepare(w, u"erin", kNewPassword);
        // Past the limit write() must fail with EFBIG instead of the signal ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("setrlimit failed");
        w.fe.userClick(Control::AddBuddyBtn);
        return joined(w.fe.messages());
    });

    ASSERT_TRUE(child.finished) << child.report;
    const std::string now = readFile(dir.path() / "profiles" / "erin.bddy");
    if (c.written) {
        EXPECT_EQ(child.report, "");
        EXPECT_EQ(now.size(), static_cast<std::size_t>(newSize));
        EXPECT_TRUE(isUpperHex(now));
    } else {
        EXPECT_TRUE(contains(child.report, "Cannot write file")) << child.report;
        EXPECT_TRUE(contains(child.report, std::strerror(EFBIG))) << child.report;
        EXPECT_EQ(now, old);
    }
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
}

INSTANTIATE_TEST_SUITE_P(Limits, WriteSizeLimit,
                         testing::Values(SizeLimitCase{"NothingFits", 0, false},
                                         SizeLimitCase{"OneByte", 1, false},
                                         SizeLimitCase{"OnePage", 4096, false},
                                         SizeLimitCase{"OneByteShort", -2, false},
                                         SizeLimitCase{"ExactlyTheFile", -1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A wipe pass that cannot be written leaves the file partly overwritten: it is
// deleted all the same, and then the write error shows with a line that the
// file was deleted before one whole pass; the status line is the one before
// the press. The list no longer holds it.
TEST(WipeSizeLimit, DeletesThePartlyOverwrittenFileThenShowsTheWriteError) {
    TempFolder dir;
    ASSERT_FALSE(addErin(dir.path()).empty());
    const ChildResult child = inChild([&] {
        Window w(dir.path());
        w.fe.setText(Control::BuddyNameEdit, u"erin");
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("setrlimit failed");
        w.fe.userClick(Control::DeleteBuddyBtn);
        return joined(w.fe.messages()) + utf8(w[Control::Status]) + "\n" +
               std::to_string(w.fe.state().buddyItems.size());
    });
    ASSERT_TRUE(child.finished) << child.report;
    EXPECT_EQ(child.report.rfind("Cannot write file", 0), 0u) << child.report;
    EXPECT_TRUE(contains(child.report, std::strerror(EFBIG))) << child.report;
    EXPECT_TRUE(contains(child.report,
                         "\nThe profile file was deleted without being overwritten: its contents "
                         "may still be readable on the disk.\nStatus\n0"))
        << child.report;
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
}

// ---- A profiles folder that is no folder ----------------------------------------

struct FolderCase {
    const char* name;
    std::function<void(const fs::path& workDir)> make;
    int error;  // errno that the messages quote
};

class ProfilesFolderFault : public testing::TestWithParam<FolderCase> {};

// Listing shows nothing and says why (once: the wipe's refresh of the list
// does not say it again), add and wipe end in the file error, load has
// nothing to select; whatever "profiles" is stays as it was, and nothing
// appears where a link points.
TEST_P(ProfilesFolderFault, GivesAClearErrorAndTouchesNothing) {
    const auto& c = GetParam();
    TempFolder dir;
    c.make(dir.path());
    const fs::path profiles = dir.path() / "profiles";
    const auto before = fs::symlink_status(profiles).type();
    const std::string content = before == fs::file_type::regular ? readFile(profiles) : "";
    const std::string error = std::strerror(c.error);

    Window w(dir.path());
    EXPECT_TRUE(w.fe.state().buddyItems.empty());
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{tessarn::crypto::utf8ToUtf16(
                                   "Cannot read folder \"" + profiles.string() + "\". " + error)});
    prepare(w, u"erin", kOldPassword);
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_TRUE(contains(utf8(w.fe.messages()[0]), "Cannot create file"))
        << utf8(w.fe.messages()[0]);
    EXPECT_TRUE(contains(utf8(w.fe.messages()[0]), error)) << utf8(w.fe.messages()[0]);

    w.fe.clearMessages();
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{u"List index out of bounds (-1)"});

    w.fe.clearMessages();
    w.fe.setText(Control::BuddyNameEdit, u"erin");
    w.fe.userClick(Control::DeleteBuddyBtn);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_TRUE(contains(utf8(w.fe.messages()[0]), "Cannot create file"))
        << utf8(w.fe.messages()[0]);

    EXPECT_EQ(fs::symlink_status(profiles).type(), before);
    if (before == fs::file_type::regular) {
        EXPECT_EQ(readFile(profiles), content);
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"profiles"});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProfilesFolderFault,
    testing::Values(
        FolderCase{"IsAFile", [](const fs::path& d) { writeFile(d / "profiles", "not a folder"); },
                   ENOTDIR},
        FolderCase{"IsADanglingLink",
                   [](const fs::path& d) { fs::create_symlink(d / "nowhere", d / "profiles"); },
                   ENOENT},
        FolderCase{"IsALinkToItself",
                   [](const fs::path& d) { fs::create_symlink(d / "profiles", d / "profiles"); },
                   ELOOP}),
    [](const auto& row) { return std::string(row.param.name); });

// An add whose profile path is taken by a folder cannot rename over it.
TEST(ProfilesFolderFault, ProfilePathThatIsAFolderIsAFileErrorAndLeavesNoTemporaryFile) {
    TempFolder dir;
    fs::create_directory(makeProfilesFolder(dir.path()) / "erin.bddy");
    Window w(dir.path());
    prepare(w, u"erin", kOldPassword);
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_TRUE(contains(utf8(w.fe.messages()[0]), std::strerror(EISDIR)))
        << utf8(w.fe.messages()[0]);
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
    EXPECT_TRUE(fs::is_empty(dir.path() / "profiles" / "erin.bddy"));
}

// ---- Permissions ----------------------------------------------------------------

struct PermissionCase {
    const char* name;
    const char* locked;  // "profiles" or "profiles/erin.bddy"
    mode_t mode;
    bool listBeforeLocking;  // the window reads the list before the lock
    Control action;          // AddBuddyBtn, or BuddyList for a load
    const char* message;     // start of the message box
};

class PermissionFault : public testing::TestWithParam<PermissionCase> {};

// Folders and files without the permission an operation needs: the message
// box quotes the system's error and the old profile stays as it was. As root
// the child first drops the capabilities that pass over permissions.
TEST_P(PermissionFault, GivesTheSystemsErrorAndKeepsTheProfile) {
    const auto& c = GetParam();
    TempFolder dir;
    const std::string old = addErin(dir.path());
    const fs::path locked = dir.path() / c.locked;
    const fs::path probe = dir.path() / "probe";
    writeFile(probe, "x");
    ::chmod(probe.c_str(), 0);

    const ChildResult child = inChild([&] {
        if (!dropFileCapabilities() || !permissionsEnforced(probe))
            return std::string(kNotEnforced);
        std::unique_ptr<Window> w;
        if (c.listBeforeLocking) w = std::make_unique<Window>(dir.path());
        if (::chmod(locked.c_str(), c.mode) != 0) return std::string("chmod failed");
        if (!w) w = std::make_unique<Window>(dir.path());
        if (c.action == Control::BuddyList) {
            w->fe.userType(Control::Pin, u"1");
            if (!w->fe.selectBuddyItem(u"erin.bddy")) return std::string("erin.bddy not listed");
            w->fe.userDoubleClick(Control::BuddyList);
        } else {
            prepare(*w, u"erin", kNewPassword);
            w->fe.userClick(c.action);
        }
        return joined(w->fe.messages());
    });
    ::chmod(locked.c_str(), fs::is_directory(locked) ? 0700 : 0600);

    ASSERT_TRUE(child.finished) << child.report;
    if (child.report == kNotEnforced) GTEST_SKIP() << "file permissions cannot be enforced here";
    EXPECT_EQ(child.report.rfind(c.message, 0), 0u) << child.report;
    EXPECT_TRUE(contains(child.report, std::strerror(EACCES))) << child.report;
    EXPECT_EQ(readFile(dir.path() / "profiles" / "erin.bddy"), old);
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PermissionFault,
    testing::Values(PermissionCase{"ReadOnlyFolderRefusesTheUpdate", "profiles", 0500, false,
                                   Control::AddBuddyBtn, "Cannot create file"},
                    PermissionCase{"UnreadableFolderRefusesTheLoad", "profiles", 0, true,
                                   Control::BuddyList, "Cannot open file"},
                    PermissionCase{"UnreadableFolderRefusesTheUpdate", "profiles", 0, true,
                                   Control::AddBuddyBtn, "Cannot create file"},
                    PermissionCase{"UnreadableProfileRefusesTheLoad", "profiles/erin.bddy", 0,
                                   false, Control::BuddyList, "Cannot open file"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Wipes without the permissions they would like ----------------------------------

struct WipePermissionCase {
    const char* name;
    const char* locked;  // "profiles" or "profiles/erin.bddy"
    mode_t mode;
    bool othersFile;     // the profile stays root's (only where the test runs as root)
    const char* report;  // the messages, the status line and what happened
    bool profileStays;
};

class WipePermission : public testing::TestWithParam<WipePermissionCase> {};

// As an ordinary user: a read-only folder keeps the profile, and the wipe
// says that it could not delete it; a read-only file of one's own is made
// writable, overwritten and deleted; a file of another user that may not be
// written loses only its name, and the message says so.
TEST_P(WipePermission, SaysWhatItDidAndTheListShowsTheTruth) {
    const auto& c = GetParam();
    if (c.othersFile && ::geteuid() != 0) GTEST_SKIP() << "needs another user's file (run as root)";
    TempFolder dir;
    const std::string old = addErin(dir.path());
    const fs::path profile = dir.path() / "profiles" / "erin.bddy";
    const ChildResult child = inChild([&] {
        // Another user's file: it stays root's, readable by all, in the
        // folder of the user the child becomes.
        if (c.othersFile && ::chmod(profile.c_str(), 0644) != 0) return std::string("chmod failed");
        if (!becomeOrdinaryUser(dir.path(), c.othersFile ? profile : fs::path()))
            return std::string(kNoOrdinaryUser);
        if (::chmod((dir.path() / c.locked).c_str(), c.mode) != 0)
            return std::string("chmod failed");
        std::string overwritten = "not overwritten";
        Window w(dir.path());
        w.wipeSteps.onPause = [&](int pass) {
            if (pass != 1) return;
            for (const auto& e : fs::directory_iterator(dir.path() / "profiles"))
                if (e.path().filename().string().ends_with(".wipe") && readFile(e.path()) != old)
                    overwritten = "overwritten";
        };
        w.fe.setText(Control::BuddyNameEdit, u"erin");
        w.fe.userClick(Control::DeleteBuddyBtn);
        ::chmod((dir.path() / c.locked).c_str(),
                fs::is_directory(dir.path() / c.locked) ? 0700 : 0600);
        return joined(w.fe.messages()) + utf8(w[Control::Status]) + "\n" + overwritten + "\n" +
               std::to_string(w.fe.state().buddyItems.size());
    });
    ASSERT_TRUE(child.finished) << child.report;
    if (child.report == kNoOrdinaryUser) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_TRUE(child.report.ends_with(c.report)) << child.report;
    if (!c.othersFile && !c.profileStays) {
        EXPECT_EQ(child.report, c.report);
    }
    if (c.profileStays) {
        EXPECT_EQ(child.report.rfind("Cannot delete file \"", 0), 0u);
    }
    if (c.profileStays) {
        EXPECT_EQ(readFile(profile), old);
        EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
    } else {
        EXPECT_TRUE(entries(dir.path() / "profiles").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WipePermission,
    testing::Values(WipePermissionCase{"ReadOnlyFolder", "profiles", 0500, false,
                                       "/profiles/erin.bddy\". Permission denied\n"
                                       "Status\nnot overwritten\n1",
                                       true},
                    WipePermissionCase{"ReadOnlyFile", "profiles/erin.bddy", 0400, false,
                                       "Task completed\noverwritten\n0", false},
                    WipePermissionCase{
                        "OthersFile", "profiles", 0700, true,
                        "The profile file was not overwritten: it belongs to another user and "
                        "may not be written.\nOnly its name was deleted.\nTask completed\n"
                        "not overwritten\n0",
                        false}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Files that no sealing made ---------------------------------------------------

struct BadFileCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::string message;  // the start of the only message box
};

class BadProfileFile : public testing::TestWithParam<BadFileCase> {};

// Loading with PIN 0 keeps the profile-key derivations empty, so the time is
// that of one "Initialize Keys" and the first cipher layer. Each file is
// refused with the system's own error; nothing of it reaches I, K or Iter.
TEST_P(BadProfileFile, IsRefusedWithTheSystemsErrorInBoundedTimeAndMemory) {
    const auto& c = GetParam();
    TempFolder dir;
    makeProfilesFolder(dir.path());
    c.make(dir.path() / "profiles" / "bad.bddy");

    const ChildResult child = inChild(
        [&] {
            Window w(dir.path());
            const Text password = w[Control::I];
            w.fe.userType(Control::Pin, u"0");
            if (!w.fe.selectBuddyItem(u"bad.bddy")) return std::string("bad.bddy not listed");
            const long peakBefore = peakResidentKiB();
            const auto start = std::chrono::steady_clock::now();
            w.fe.userDoubleClick(Control::BuddyList);
            const auto seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long grownMiB = (peakResidentKiB() - peakBefore) / 1024;
            std::string report = joined(w.fe.messages());
            if (seconds > 60) report += "took " + std::to_string(seconds) + " s\n";
            if (grownMiB > 48)
                report += "peak memory grew by " + std::to_string(grownMiB) + " MiB\n";
            if (w[Control::Status] == u"Buddy crypto settings loaded - ready for chatting!")
                report += "loaded\n";
            return report;
        },
        180);

    ASSERT_TRUE(child.finished) << child.report;
    EXPECT_EQ(child.report.rfind(c.message, 0), 0u) << child.report;
    EXPECT_EQ(std::count(child.report.begin(), child.report.end(), '\n'), 1) << child.report;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadProfileFile,
    testing::Values(
        BadFileCase{"Empty", [](const fs::path& f) { writeFile(f, ""); },
                    "112: Input cannot be empty."},
        // 33 hex characters give 17 bytes, no whole number of blocks.
        BadFileCase{"OddLength", [](const fs::path& f) { writeFile(f, std::string(33, 'A')); },
                    "2003: Length must be a multiple of InputBlockSize."},
        BadFileCase{"NotHex", [](const fs::path& f) { writeFile(f, "Secret Message"); },
                    "2003: Length must be a multiple of InputBlockSize."},
        // A component's text ends at the first U+0000: nothing, or 17 hex characters, is left.
        BadFileCase{
            "NulFirst",
            [](const fs::path& f) { writeFile(f, std::string(1, '\0') + std::string(64, 'A')); },
            "112: Input cannot be empty."},
        BadFileCase{"NulAfterSeventeenCharacters",
                    [](const fs::path& f) {
                        writeFile(
                            f, std::string(17, 'B') + std::string(3, '\0') + std::string(46, 'C'));
                    },
                    "2003: Length must be a multiple of InputBlockSize."},
        // Far above the size cap: refused before a byte is read (sparse, so it costs no disk).
        BadFileCase{"HundredMegabytes",
                    [](const fs::path& f) {
                        writeFile(f, "");
                        fs::resize_file(f, 100u << 20);
                    },
                    "Cannot read file"}),
    [](const auto& row) { return std::string(row.param.name); });

// A listed profile replaced by a named pipe before the load: opening it must
// not wait for a writer that never comes.
TEST(BadProfileFile, PipeInPlaceOfTheListedFileIsRefusedWithoutWaiting) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    const fs::path file = dir.path() / "profiles" / "pipe.bddy";
    writeFile(file, "00");
    const ChildResult child = inChild(
        [&] {
            Window w(dir.path());
            if (!w.fe.selectBuddyItem(u"pipe.bddy")) return std::string("pipe.bddy not listed");
            fs::remove(file);
            if (::mkfifo(file.c_str(), 0600) != 0) return std::string("mkfifo failed");
            w.fe.userDoubleClick(Control::BuddyList);
            return joined(w.fe.messages());
        },
        20);
    ASSERT_TRUE(child.finished) << child.report;
    EXPECT_EQ(child.report.rfind("Cannot open file", 0), 0u) << child.report;
    EXPECT_TRUE(contains(child.report, "Not a regular file")) << child.report;
}

// The same for a wipe: its passes write over the file in place, and a pipe
// there would wait for a reader. A pipe is no file to overwrite: its name is
// deleted, and the message says that nothing was overwritten.
TEST(BadProfileFile, PipeInPlaceOfTheWipedFileLosesOnlyItsNameWithoutWaiting) {
    TempFolder dir;
    const fs::path file = makeProfilesFolder(dir.path()) / "pipe.bddy";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const ChildResult child = inChild(
        [&] {
            Window w(dir.path());
            w.fe.setText(Control::BuddyNameEdit, u"pipe");
            w.fe.userClick(Control::DeleteBuddyBtn);
            return joined(w.fe.messages()) + utf8(w[Control::Status]);
        },
        20);
    ASSERT_TRUE(child.finished) << child.report;
    EXPECT_EQ(child.report,
              "The profile file was not overwritten: it has other links or is no regular file.\n"
              "Only its name was deleted.\nTask completed");
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
}

// ---- Cut short without the test's help ----------------------------------------

// Past a file-size limit the kernel sends SIGXFSZ, whose default ends the
// process with nothing shown and the temporary file left behind. The save
// must turn it into its ordinary write error by itself.
TEST(WriteSizeLimit, WithTheSignalsDefaultStillGivesTheWriteError) {
    TempFolder dir;
    const std::string old = addErin(dir.path());
    const ChildResult child = inChild([&] {
        Window w(dir.path());
        prepare(w, u"erin", kNewPassword);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("setrlimit failed");
        w.fe.userClick(Control::AddBuddyBtn);
        return joined(w.fe.messages());
    });
    ASSERT_TRUE(child.finished) << child.report;
    EXPECT_EQ(child.report.rfind("Cannot write file", 0), 0u) << child.report;
    EXPECT_TRUE(contains(child.report, std::strerror(EFBIG))) << child.report;
    EXPECT_EQ(readFile(dir.path() / "profiles" / "erin.bddy"), old);
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
}

// ---- Temporary files that a killed save left behind --------------------------------

struct StaleFiles {
    explicit StaleFiles(const fs::path& profiles) : folder(profiles) {
        for (const char* name : {".erin.bddy.123.tmp", ".erin.bddy.18446744073709551615.tmp"})
            writeFile(folder / name, "stale");
        // Not of erin's saves: another name, no number, a number too long.
        for (const char* name :
             {".bob.bddy.1.tmp", ".erin.bddy.x.tmp", ".erin.bddy.123456789012345678901.tmp"})
            writeFile(folder / name, "other");
        // A save that is still running holds its file locked.
        writeFile(folder / ".erin.bddy.77.tmp", "running");
        held = ::open((folder / ".erin.bddy.77.tmp").c_str(), O_RDONLY | O_CLOEXEC);
        ::flock(held, LOCK_EX);
    }
    ~StaleFiles() { ::close(held); }
    std::vector<std::string> expectedAfter(bool withProfile) const {
        std::vector<std::string> names = {".bob.bddy.1.tmp", ".erin.bddy.123456789012345678901.tmp",
                                          ".erin.bddy.77.tmp", ".erin.bddy.x.tmp"};
        if (withProfile) names.push_back("erin.bddy");
        return names;
    }
    fs::path folder;
    int held = -1;
};

TEST(StaleTemporaryFiles, GoAtTheNextSaveOfTheirName) {
    TempFolder dir;
    const fs::path profiles = makeProfilesFolder(dir.path());
    StaleFiles stale(profiles);
    Window w(dir.path());
    prepare(w, u"erin", kOldPassword);
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(entries(profiles), stale.expectedAfter(true));
}

TEST(StaleTemporaryFiles, GoAtTheWipeOfTheirName) {
    TempFolder dir;
    ASSERT_FALSE(addErin(dir.path()).empty());
    const fs::path profiles = dir.path() / "profiles";
    StaleFiles stale(profiles);
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, u"erin");
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(entries(profiles), stale.expectedAfter(false));
}
