// Round trips with the age tool itself, the peer any other user has: Tessarn's
// armor opened by `age -d`, and `age -p -a` output opened by Tessarn, byte for
// byte, with the passphrase typed on a pseudo-terminal (age asks for it there).
#include "age/age.h"
#include "age/age_peer.h"
#include "age/failure_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tessarn::age;
using age_peer::readFile;
using age_peer::TempDir;

// A key as the Key field shows one.
const std::string kKey = "5F0C1D2E3A4B5C6D7E8F90A1B2C3D4E5F60718293A4B5C6D7E8F9012345678AB";

void writeFile(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

class AgePeer : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AgePeer, AgeOpensTessarnsArmor) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    TempDir dir("tessarn-age-peer");
    const std::string message = age_peer::messageOf(GetParam(), 0x12345678u);
    const std::string armor =
        encryptToArmor(reinterpret_cast<const std::uint8_t*>(message.data()), message.size(), kKey);
    writeFile(dir.path() / "armor", armor);
    const int status = age_peer::runAge(kKey, "decrypt", dir.path() / "armor", dir.path() / "plain",
                                        dir.path() / "log");
    ASSERT_EQ(status, 0) << readFile(dir.path() / "log");
    EXPECT_TRUE(readFile(dir.path() / "plain") == message) << "age gave other bytes back";
}

TEST_P(AgePeer, TessarnOpensAgesArmor) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    TempDir dir("tessarn-age-peer");
    const std::string message = age_peer::messageOf(GetParam(), 0x12345678u);
    writeFile(dir.path() / "plain", message);
    const int status = age_peer::runAge(kKey, "encrypt", dir.path() / "plain", dir.path() / "armor",
                                        dir.path() / "log");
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
