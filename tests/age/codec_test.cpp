// Round trips through the encoder and decoder at the sizes where chunking
// changes, the armor's shape, streaming in pieces of any size, and one pinned
// message (fixed "random" bytes) that the age tool itself was shown to open.
#include "age/age.h"
#include "age/failure_names.h"
#include "craft.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tessarn::age;
using namespace tessarn::age::test;

constexpr int kWork = 4;
const std::string kPassphrase = "Correct Horse 0123";

Bytes messageOf(std::size_t size) {
    Bytes m(size);
    for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return m;
}

TEST(AgeCodec, RoundTripsAtTheChunkBoundaries) {
    for (std::size_t size : {std::size_t(0), std::size_t(1), kChunkSize - 1, kChunkSize,
                             kChunkSize + 1, 3 * kChunkSize, 3 * kChunkSize + 17}) {
        const Bytes message = messageOf(size);
        const std::string armor =
            encryptToArmor(message.data(), message.size(), kPassphrase, kWork);
        EXPECT_EQ(armor.size(), armoredLength(size, kWork)) << size;
        EXPECT_TRUE(looksArmored(armor));
        EXPECT_EQ(decryptMessage(armor, kPassphrase), message) << size;
    }
}

TEST(AgeCodec, ArmorIsStrictPemOf64Columns) {
    const Bytes message = messageOf(1000);
    const std::string armor = encryptToArmor(message.data(), message.size(), kPassphrase, kWork);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < armor.size();) {
        const std::size_t end = armor.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line ends with LF";
        lines.push_back(armor.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), kArmorBegin);
    EXPECT_EQ(lines.back(), kArmorEnd);
    for (std::size_t i = 1; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 64u) << i;
    EXPECT_LE(lines[lines.size() - 2].size(), 64u);
    EXPECT_GT(lines[lines.size() - 2].size(), 0u);
}

TEST(AgeCodec, EncryptionIsRandomised) {
    const Bytes message = messageOf(10);
    EXPECT_NE(encryptToArmor(message.data(), message.size(), kPassphrase, kWork),
              encryptToArmor(message.data(), message.size(), kPassphrase, kWork));
}

TEST(AgeCodec, BinaryOutputOpensToo) {
    const Bytes message = messageOf(70000);
    std::string binary;
    Encryptor e(
        kPassphrase,
        [&](const std::uint8_t* d, std::size_t n) {
            binary.append(reinterpret_cast<const char*>(d), n);
        },
        false, kWork);
    e.update(message.data(), message.size());
    e.finish();
    EXPECT_TRUE(looksBinary(binary));
    EXPECT_EQ(binary.rfind("age-encryption.org/v1\n-> scrypt ", 0), 0u);
    EXPECT_EQ(decryptMessage(binary, kPassphrase), message);
}

// Pieces of 1, 7, 4096 and 100000 bytes on both sides give the same bytes as
// the whole at once, and the decryptor releases plain text a chunk at a time.
TEST(AgeCodec, StreamsInPiecesOfAnySize) {
    const Bytes message = messageOf(3 * kChunkSize + 5);
    for (std::size_t piece :
         {std::size_t(1), std::size_t(7), std::size_t(4096), std::size_t(100000)}) {
        std::string armor;
        Encryptor e(
            kPassphrase,
            [&](const std::uint8_t* d, std::size_t n) {
                armor.append(reinterpret_cast<const char*>(d), n);
            },
            true, kWork, countingRandom());
        for (std::size_t at = 0; at < message.size(); at += piece)
            e.update(message.data() + at, std::min(piece, message.size() - at));
        e.finish();
        EXPECT_EQ(armor, encryptToArmor(message.data(), message.size(), kPassphrase, kWork,
                                        countingRandom()));
        Bytes plain;
        std::size_t largestRelease = 0;
        Decryptor d(kPassphrase, [&](const std::uint8_t* p, std::size_t n) {
            largestRelease = std::max(largestRelease, n);
            tessarn::crypto::appendBytes(plain, p, n);
        });
        for (std::size_t at = 0; at < armor.size(); at += piece)
            d.update(u8(armor) + at, std::min(piece, armor.size() - at));
        d.finish();
        EXPECT_EQ(plain, message) << piece;
        EXPECT_LE(largestRelease, kChunkSize);
    }
}

TEST(AgeCodec, RecognisesArmorByItsFirstLine) {
    EXPECT_TRUE(looksArmored(std::string(kArmorBegin)));
    EXPECT_TRUE(looksArmored("\r\n  " + std::string(kArmorBegin) + "\r\nabc"));
    EXPECT_TRUE(looksArmored(std::string(kArmorBegin) + " \t\r\n"));
    EXPECT_FALSE(looksArmored(std::string(kArmorBegin) + " x\n"));
    EXPECT_FALSE(looksArmored("x" + std::string(kArmorBegin)));
    EXPECT_FALSE(looksArmored("0A1B2C3D"));
    EXPECT_FALSE(looksArmored(""));
}

TEST(AgeCodec, RefusesToEncryptWithAWorkFactorOutOfRange) {
    for (int w : {0, kMaxWorkFactor + 1}) {
        try {
            Encryptor e(
                kPassphrase, [](const std::uint8_t*, std::size_t) {}, true, w);
            FAIL() << w;
        } catch (const AgeError& e) {
            EXPECT_EQ(e.failure(), Failure::WorkFactor);
        }
    }
}

// Made by this encoder with the counting "random" bytes (file key 00..0f,
// salt 10..1f, nonce 20..2f), work factor 10, and opened by age 1.1.1 (the
// Debian package, through a terminal) with the passphrase "Tessarn test key" to give
// "Authenticated.\n": the bytes of the format pinned, checked against a peer.
const char kPinned[] =
    "-----BEGIN AGE ENCRYPTED FILE-----\n"
    "YWdlLWVuY3J5cHRpb24ub3JnL3YxCi0+IHNjcnlwdCBFQkVTRXhRVkZoY1lHUm9i\n"
    "SEIwZUh3IDEwCjdhUDEzTWFYdUhYZUk0S2Z5WE5hdng1K09nSUxOMVRPTWM2QVRy\n"
    "aG50eGMKLS0tIDliSjFLVDVBNENjNzRpSmRRR3N2WG9jdmtvTmlIdXlaelZsa3JW\n"
    "QlFNaDAKICEiIyQlJicoKSorLC0uLxP2t0xOBRHcLGRxKTfg5sHYvRTcNYD++IyP\n"
    "6Lq5TAY=\n"
    "-----END AGE ENCRYPTED FILE-----\n";

TEST(AgeCodec, KnownAnswer) {
    const std::string message = "Authenticated.\n";
    const std::string armor =
        encryptToArmor(u8(message), message.size(), "Tessarn test key", 10, countingRandom());
    EXPECT_EQ(armor, kPinned);
    const Bytes plain = decryptMessage(kPinned, "Tessarn test key");
    EXPECT_EQ(std::string(plain.begin(), plain.end()), message);
}

}  // namespace
