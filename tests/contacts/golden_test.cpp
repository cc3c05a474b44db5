// The profile file format, pinned byte for byte: one profile sealed from fixed
// inputs must give exactly this file on every build.
//
// The ISO 10126 filler bytes come from one generator per cipher class that
// lives for the whole process, so the file depends on how much was encrypted
// before. The profile is therefore sealed in a fresh process: this test
// binary, started again to run only the writer below.
#include "contacts_fixture.h"

#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace contacts_test;

namespace {

constexpr const char* kGoldenDirVariable = "TESSARN_GOLDEN_PROFILE_DIR";

// The fixed inputs: the key inputs to be stored, the buddy-list password, the
// PIN and the name.
const Text kPassword = u"Golden password \u00e4";
const Text kPassphrase = u"golden passphrase 2026";
const Text kPim = u"7";
const Text kBuddyListPassword = u"golden buddy list";
const Text kPin = u"1";

// SHA-256 and length of the file, and its first 64 characters.
constexpr std::size_t kGoldenLength = 30352;  // a 47-byte record
constexpr const char* kGoldenSha256 =
    "F30CF09DE9C66B1F3F759EA5EB9B6AB61E52958B6F77906E3E9B434B447AA5D0";
constexpr const char* kGoldenStart =
    "0121642277C101211D67438E218CEADFE0E9FB58CEF20CE9660A39CD32C772BC";

void addGoldenProfile(const fs::path& workDir) {
    Window w(workDir);
    w.fe.setText(Control::BddyLstPw, kBuddyListPassword);
    w.fe.userType(Control::Pin, kPin);
    w.initializeKeys(kPassword, kPassphrase, kPim);
    w.fe.userType(Control::BuddyNameEdit, u"golden");
    w.fe.userClick(Control::AddBuddyBtn);
    for (const Text& m : w.fe.messages()) ADD_FAILURE() << utf8(m);
}

std::string sha256Hex(const std::string& data) {
    std::string hex;
    CryptoPP::SHA256 hash;
    CryptoPP::StringSource(
        data, true,
        new CryptoPP::HashFilter(hash,
                                 new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true)));
    return hex;
}

// Runs this binary again with only the writer enabled; true when it passed.
bool sealInFreshProcess(const fs::path& workDir) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setenv(kGoldenDirVariable, workDir.c_str(), 1);
        const char* argv[] = {"test_contacts",
                              "--gtest_filter=GoldenProfileWriter.DISABLED_SealsTheFixedInputs",
                              "--gtest_also_run_disabled_tests", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// Started only by the test below, in its own process.
TEST(GoldenProfileWriter, DISABLED_SealsTheFixedInputs) {
    const char* dir = std::getenv(kGoldenDirVariable);
    if (!dir) GTEST_SKIP() << "runs only as the golden profile's writer";
    addGoldenProfile(dir);
}

TEST(GoldenProfile, FileIsPinnedByteForByte) {
    TempFolder dir;
    ASSERT_TRUE(sealInFreshProcess(dir.path()));
    const std::string file = readFile(dir.path() / "profiles" / "golden.bddy");

    EXPECT_EQ(file.size(), kGoldenLength);
    EXPECT_EQ(sha256Hex(file), kGoldenSha256);
    EXPECT_EQ(file.substr(0, 64), kGoldenStart);

    // Written by one run of the program, it loads in another.
    Window w(dir.path());
    w.fe.setText(Control::BddyLstPw, kBuddyListPassword);
    w.fe.userType(Control::Pin, kPin);
    ASSERT_TRUE(w.fe.selectBuddyItem(u"golden.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w[Control::I], kPassword);
    EXPECT_EQ(w[Control::K], kPassphrase);
    EXPECT_EQ(w[Control::Iter], kPim);
    EXPECT_EQ(w.unit.KeyStyleCode, "0");
}
