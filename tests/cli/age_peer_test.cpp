// Round trips of tessarn-cli with the age tool itself, the peer any other
// user has, through the streaming paths: the command line's armor opened by
// `age -d`, and what `age -p -a` (armor) and `age -p` (binary) write opened by
// the command line, byte for byte. The key that keygen prints is the
// passphrase; it reaches age on a pseudo-terminal, never on a command line.
#include "age/age_peer.h"
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using age_peer::readFile;
using age_peer::runAge;
using age_peer::TempDir;
using cli_test::Result;
using cli_test::runCli;

constexpr std::size_t kChunk = 64 * 1024;

void writePrivateFile(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
}

// A folder with the key inputs' secrets file and the message; the key that
// keygen prints for them.
struct Peer {
    Peer() {
        writePrivateFile(dir.path() / "secrets", "peer password 2027\npeer passphrase\n");
        const Result keygen = run({"keygen"});
        if (keygen.status == 0 && !keygen.out.empty())
            key = keygen.out.substr(0, keygen.out.size() - 1);
    }
    Result run(std::vector<std::string> args) const {
        args.insert(args.end(), {"--pim", "1", "--secrets", "secrets", "--quiet"});
        return runCli(args, "", dir.path().string());
    }

    TempDir dir{"tessarn-cli-age-peer"};
    std::string key;
};

class CliAgePeer : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CliAgePeer, AgeOpensTheCommandLinesArmor) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    Peer peer;
    ASSERT_FALSE(peer.key.empty());
    const fs::path& dir = peer.dir.path();
    const std::string message = age_peer::messageOf(GetParam(), 0x2545F491u);
    writePrivateFile(dir / "plain", message);
    const Result enc = peer.run({"encrypt", "--age", "--output", "armor", "plain"});
    ASSERT_EQ(enc.status, 0) << enc.err;
    const int status = runAge(peer.key, "decrypt", dir / "armor", dir / "opened", dir / "log");
    ASSERT_EQ(status, 0) << readFile(dir / "log");
    EXPECT_TRUE(readFile(dir / "opened") == message) << "age gave other bytes back";
}

TEST_P(CliAgePeer, TheCommandLineOpensAgesArmorAndBinaryFiles) {
    ASSERT_TRUE(fs::exists(TESSARN_AGE)) << "age is not installed: run scripts/setup";
    Peer peer;
    ASSERT_FALSE(peer.key.empty());
    const fs::path& dir = peer.dir.path();
    const std::string message = age_peer::messageOf(GetParam(), 0x2545F491u);
    writePrivateFile(dir / "plain", message);
    for (const char* mode : {"encrypt", "encrypt-binary"}) {
        const int status = runAge(peer.key, mode, dir / "plain", dir / "sealed", dir / "log");
        ASSERT_EQ(status, 0) << mode << ": " << readFile(dir / "log");
        fs::permissions(dir / "sealed", fs::perms::owner_read | fs::perms::owner_write);
        const Result dec = peer.run({"decrypt", "--output", "opened", "sealed"});
        ASSERT_EQ(dec.status, 0) << mode << ": " << dec.err;
        EXPECT_TRUE(readFile(dir / "opened") == message) << mode << ": other bytes back";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CliAgePeer,
                         ::testing::Values(std::size_t(0), std::size_t(1), kChunk - 1, kChunk,
                                           kChunk + 1, std::size_t(3) * 1000 * 1000),
                         [](const auto& param) { return "bytes_" + std::to_string(param.param); });

}  // namespace
