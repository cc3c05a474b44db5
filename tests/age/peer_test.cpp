// Round trips with the age tool itself, the peer any other user has: Tessarn's
// armor opened by `age -d`, and `age -p -a` output opened by Tessarn, byte for
// byte, with the passphrase typed on a pseudo-terminal (age asks for it there).
#include "age/age.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tessarn::age;

// A key as the Key field shows one.
const std::string kKey = "5F0C1D2E3A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F9012345678AB";

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/tessarn-age-peer-XXXXXX";
        if (::mkdtemp(pattern)) m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

// Runs age through the terminal driver; the passphrase goes in on a pipe.
int runAge(const char* mode, const fs::path& in, const fs::path& out, const fs::path& log) {
    const std::string command = std::string(TESSARN_PYTHON) + " '" + TESSARN_AGE_TTY + "' '" +
                                TESSARN_AGE + "' " + mode + " '" + in.string() + "' '" +
                                out.string() + "' 2>'" + log.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return -1;
    std::fputs((kKey + "\n").c_str(), pipe);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string messageOf(std::size_t size) {
    std::string m(size, '\0');
    std::uint32_t x = 0x12345678u ^ static_cast<std::uint32_t>(size);
    for (auto& c : m) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return m;
}

class AgePeer : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AgePeer, AgeOpensTessarnsArmor) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    TempDir dir;
    const std::string message = messageOf(GetParam());
    const std::string armor =
        encryptToArmor(reinterpret_cast<const std::uint8_t*>(message.data()), message.size(), kKey);
    writeFile(dir.path() / "armor", armor);
    const int status =
        runAge("decrypt", dir.path() / "armor", dir.path() / "plain", dir.path() / "log");
    ASSERT_EQ(status, 0) << readFile(dir.path() / "log");
    EXPECT_TRUE(readFile(dir.path() / "plain") == message) << "age gave other bytes back";
}

TEST_P(AgePeer, TessarnOpensAgesArmor) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    TempDir dir;
    const std::string message = messageOf(GetParam());
    writeFile(dir.path() / "plain", message);
    const int status =
        runAge("encrypt", dir.path() / "plain", dir.path() / "armor", dir.path() / "log");
    ASSERT_EQ(status, 0) << readFile(dir.path() / "log");
    const std::string armor = readFile(dir.path() / "armor");
    ASSERT_TRUE(looksArmored(armor)) << armor.substr(0, 100);
    const Bytes plain = decryptMessage(armor, kKey);
    EXPECT_TRUE(std::string(plain.begin(), plain.end()) == message)
        << "Tessarn gave other bytes back";
    // And a wrong key is told apart from damage (once: each try costs a
    // scrypt at age's own work factor).
    if (GetParam() != 1) return;
    try {
        decryptMessage(armor, kKey.substr(1));
        ADD_FAILURE() << "opened with a wrong key";
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::WrongKey);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AgePeer,
                         ::testing::Values(std::size_t(0), std::size_t(1), kChunkSize - 1,
                                           kChunkSize, kChunkSize + 1,
                                           std::size_t(3) * 1000 * 1000),
                         [](const auto& param) { return "bytes_" + std::to_string(param.param); });

}  // namespace
