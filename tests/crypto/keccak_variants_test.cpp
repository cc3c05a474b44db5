// Every Keccak-f[1600] variant this processor runs, each in turn: the
// known answers of FIPS 202's digests and of the permutation itself, and the
// same digests as Crypto++'s SHA-3 and Keccak classes on many messages.
#include "crypto/detail/keccak_permute.h"
#include "crypto/detail/keccak_sponge.h"

#include <gtest/gtest.h>

#include <cryptopp/keccak.h>
#include <cryptopp/sha3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace td = tessarn::crypto::detail;

namespace {

// Also supplies the names of the test instances, so each variant needs its own name of letters and
// digits. The switch has no default, which lets the compiler warn about an enumerator without a
// case; Avx512 leaves by break so that the function ends in a return.
std::string nameOf(td::KeccakVariant v) {
    switch (v) {
        case td::KeccakVariant::Portable:
            return "Portable";
        case td::KeccakVariant::Bmi:
            return "Bmi";
        case td::KeccakVariant::Avx512:
            break;
    }
    return "Avx512";
}

// The test's variant, which the sponges of its body are constructed with.
class KeccakVariants : public ::testing::TestWithParam<td::KeccakVariant> {
protected:
    // Runs before each test body. Both a skip and a failed ASSERT here keep the body from running,
    // so the bodies may call impl() without asking again whether the processor can run the
    // variant.
    void SetUp() override {
        if (!td::keccakVariants().runs(GetParam()))
            GTEST_SKIP() << nameOf(GetParam()) << " does not run here";
        // Guards against a lookup that hands back another variant: the digests would still be
        // right and the tests would pass without having run the one they are named after.
        ASSERT_EQ(impl().variant, GetParam());
        std::printf("[ variant  ] %s runs\n", impl().name);
    }
    const td::KeccakImplementation& impl() const {
        return td::keccakVariants().runnable(GetParam());
    }
    // Hashes m with the variant under test and returns the digest as lower-case hex. The first
    // argument is the digest size in bytes, which also decides the sponge's rate: 200 minus twice
    // that size.
    std::string digestOf(std::size_t bytes, std::uint8_t padding,
                         const std::vector<std::uint8_t>& m) const;
};

// Writes the high half of each byte first, in lower case like the digests in the table, since the
// tests compare text: 0xA7 gives "a7".
std::string hexOf(const std::uint8_t* p, std::size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(kDigits[p[i] >> 4]);
        s.push_back(kDigits[p[i] & 15]);
    }
    return s;
}

std::string KeccakVariants::digestOf(std::size_t bytes, std::uint8_t padding,
                                     const std::vector<std::uint8_t>& m) const {
    // Room for the largest digest, 64 bytes. Smaller ones fill only the front, and only that part
    // is turned into hex.
    std::uint8_t out[64];
    // A new sponge for each message, so nothing absorbed earlier can reach this digest. Passing
    // impl() fixes the variant; without it the sponge would choose one by itself.
    td::KeccakSponge(bytes, padding, impl()).digest(m.data(), m.size(), out);
    return hexOf(out, bytes);
}

// Gives a new Crypto++ hash object for a digest size and padding. Sizes other than 28, 32 and 48
// end at the 512-bit classes, so callers must pass only 28, 32, 48 or 64.
std::unique_ptr<CryptoPP::HashTransformation> library(std::size_t bytes, bool sha3) {
    using namespace CryptoPP;
    switch (bytes) {
        case 28:
            // The two results of ?: need a common type. Naming the base-class pointer here lets
            // the Keccak pointer on the other side convert to it; two make_unique calls would give
            // unrelated types.
            return sha3 ? std::unique_ptr<HashTransformation>(new SHA3_224)
                        : std::make_unique<Keccak_224>();
        case 32:
            return sha3 ? std::unique_ptr<HashTransformation>(new SHA3_256)
                        : std::make_unique<Keccak_256>();
        case 48:
            return sha3 ? std::unique_ptr<HashTransformation>(new SHA3_384)
                        : std::make_unique<Keccak_384>();
    }
    return sha3 ? std::unique_ptr<HashTransformation>(new SHA3_512)
                : std::make_unique<Keccak_512>();
}

}  // namespace

// FIPS 202 digests of the empty message and of 200 bytes of 0xA3 (1600 bits):
// NIST's "Examples with Intermediate Values" for SHA-3 (csrc.nist.gov,
// SHA3-224/256/384/512_Msg0 and _Msg1600); SHA3-256 of "abc", the widely
// published value; Keccak-256 of the empty message (the original padding)
// from the Keccak team's ShortMsgKAT_256.txt, Len = 0. All of them also agree
// with Python's hashlib here.
TEST_P(KeccakVariants, GiveTheKnownDigests) {
    // One known answer. The padding belongs to the case because it alone changes the result: the
    // empty message has two different 32-byte digests in the table, one for each padding.
    struct Case {
        std::size_t bytes;
        std::uint8_t padding;
        std::vector<std::uint8_t> message;
        const char* digest;
    };
    // The 200 bytes of a3 are longer than one block at every digest size used. The 32-byte digest
    // has a rate of 136, so one full block and 64 bytes remain; the 64-byte digest has a rate of
    // 72, so two full blocks and 56 bytes.
    const std::vector<std::uint8_t> empty, abc{'a', 'b', 'c'}, a3(200, 0xA3);
    const std::uint8_t sha3 = td::KeccakSponge::kSha3Padding;
    const Case cases[] = {
        {28, sha3, empty, "6b4e03423667dbb73b6e15454f0eb1abd4597f9a1b078e3f5b5a6bc7"},
        {32, sha3, empty, "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
        {48, sha3, empty,
         "0c63a75b845e4f7d01107d852e4c2485c51a50aaaa94fc61995e71bbee983a2ac3713831264adb47fb6bd1e05"
         "8d5f004"},
        {64, sha3, empty,
         "a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a615b2123af1f5f94c11e3e9402"
         "c3ac558f500199d95b6d3e301758586281dcd26"},
        {32, sha3, abc, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
        {28, sha3, a3, "9376816aba503f72f96ce7eb65ac095deee3be4bf9bbc2a1cb7e11e0"},
        {32, sha3, a3, "79f38adec5c20307a98ef76e8324afbfd46cfd81b22e3973c65fa1bd9de31787"},
        {48, sha3, a3,
         "1881de2ca7e41ef95dc4732b8f5f002b189cc1e42b74168ed1732649ce1dbcdd76197a31fd55ee989f2d7050d"
         "d473e8f"},
        {64, sha3, a3,
         "e76dfad22084a8b1467fcf2ffa58361bec7628edf5f3fdc0e4805dc48caeeca81b7c13c30adf52a3659584739"
         "a2df46be589c51ca1a4a8416df6545a1ce8ba00"},
        {32, td::KeccakSponge::kKeccakPadding, empty,
         "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digestOf(c.bytes, c.padding, c.message), c.digest)
            << c.bytes << " bytes of a " << c.message.size() << "-byte message";
}

// The permutation on the all-zero state, once and twice: the Keccak team's
// KeccakF-1600-IntermediateValues.txt.
TEST_P(KeccakVariants, PermuteTheZeroStateAsKnown) {
    // Lane i lies at x = i % 5, y = i / 5, so 0xFF97A42D7F8E6FD4 at index 5 is x = 0, y = 1. A
    // variant that works on another arrangement inside must bring the lanes back to this order
    // before it returns.
    const std::uint64_t once[25] = {
        0xF1258F7940E1DDE7, 0x84D5CCF933C0478A, 0xD598261EA65AA9EE, 0xBD1547306F80494D,
        0x8B284E056253D057, 0xFF97A42D7F8E6FD4, 0x90FEE5A0A44647C4, 0x8C5BDA0CD6192E76,
        0xAD30A6F71B19059C, 0x30935AB7D08FFC64, 0xEB5AA93F2317D635, 0xA9A6E6260D712103,
        0x81A57C16DBCF555F, 0x43B831CD0347C826, 0x01F22F1A11A5569F, 0x05E5635A21D9AE61,
        0x64BEFEF28CC970F2, 0x613670957BC46611, 0xB87C5A554FD00ECB, 0x8C3EE88A1CCF32C8,
        0x940C7922AE3A2614, 0x1841F924A2C509E4, 0x16F53526E70465C2, 0x75F644E97F30A13B,
        0xEAF1FF7B5CECA249};
    // The second run starts from the dense state above. From the zero state the first round does
    // nothing until its round constant is added, so one run alone says less about the early steps.
    const std::uint64_t twice[25] = {
        0x2D5C954DF96ECB3C, 0x6A332CD07057B56D, 0x093D8D1270D76B6C, 0x8A20D9B25569D094,
        0x4F9C4F99E5E7F156, 0xF957B9A2DA65FB38, 0x85773DAE1275AF0D, 0xFAF4F247C3D810F7,
        0x1F1B9EE6F79A8759, 0xE4FECC0FEE98B425, 0x68CE61B6B9CE68A1, 0xDEEA66C4BA8F974F,
        0x33C43D836EAFB1F5, 0xE00654042719DBD9, 0x7CF8A9F009831265, 0xFD5449A6BF174743,
        0x97DDAD33D8994B40, 0x48EAD5FC5D0BE774, 0xE3B8C8EE55B7B03C, 0x91A0226E649E42E9,
        0x900E3129E7BADD7B, 0x202A9EC5FAA3CCE8, 0x5B3402464E1C3DB6, 0x609F4E62A44C1059,
        0x20D06CD26A8FBF5C};
    // The permutation works in place, so the state must not be reset between the two calls.
    std::uint64_t state[25] = {};
    impl().permute(state);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(state[i], once[i]) << "lane " << i;
    impl().permute(state);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(state[i], twice[i]) << "lane " << i;
}

// The variant against the portable one on many random states.
TEST_P(KeccakVariants, PermuteRandomStatesAsThePortableOne) {
    // A fixed seed: the state number in a failure message is enough to find the same state again.
    std::mt19937_64 random(20);
    const td::KeccakPermute portable = td::kKeccakPortable.permute;
    for (int n = 0; n < 2000; ++n) {
        std::uint64_t a[25], b[25];
        // Every tenth state is constant: all ones where n is a multiple of 20 (the comparison
        // gives 1), all zeros for n = 10, 30, 50 and so on (it gives 0). The others are filled
        // with random lanes.
        for (auto& w : a) w = n % 10 == 0 ? ~std::uint64_t{0} * (n % 20 == 0) : random();
        std::copy(std::begin(a), std::end(a), std::begin(b));
        impl().permute(a);
        portable(b);
        ASSERT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(b))) << "state " << n;
    }
}

// Every digest size, both paddings, messages of every length up to beyond
// three blocks of the widest rate (144 bytes).
TEST_P(KeccakVariants, GiveCryptoPpsDigests) {
    std::mt19937 random(202);
    // The lengths take in the edges of every rate. At a rate of 136, 135 bytes leave one byte that
    // must hold both the start and the end of the padding, 136 bytes need a further block for
    // padding alone, and 137 start a new block with one byte of message.
    for (std::size_t length = 0; length <= 450; ++length) {
        // At length 0 data() may be null, so this also covers a null pointer with no bytes.
        std::vector<std::uint8_t> m(length);
        for (auto& b : m) b = static_cast<std::uint8_t>(random());
        for (std::size_t bytes : {28u, 32u, 48u, 64u})
            for (bool sha3 : {true, false}) {
                std::uint8_t expected[64];
                // The library object is made anew for each digest and is destroyed at the end of
                // this statement.
                library(bytes, sha3)->CalculateDigest(expected, m.data(), m.size());
                ASSERT_EQ(digestOf(bytes,
                                   sha3 ? td::KeccakSponge::kSha3Padding
                                        : td::KeccakSponge::kKeccakPadding,
                                   m),
                          hexOf(expected, bytes))
                    << bytes << " bytes, " << (sha3 ? "SHA-3" : "Keccak") << ", length " << length;
            }
    }
}

// Takes in the variants this processor cannot run as well; SetUp skips those, so the report shows
// them as skipped.
INSTANTIATE_TEST_SUITE_P(EachRunning, KeccakVariants, ::testing::ValuesIn(td::kKeccakVariants),
                         [](const auto& row) { return nameOf(row.param); });

TEST(KeccakDispatch, TheProductHashesOnTheFastestVariantThatRunsHere) {
    // Sets the expected order of preference: Avx512 before Bmi before Portable. A new variant has
    // to be given its place here too.
    const td::KeccakVariant fastest =
        td::keccakVariants().runs(td::KeccakVariant::Avx512) ? td::KeccakVariant::Avx512
        : td::keccakVariants().runs(td::KeccakVariant::Bmi)  ? td::KeccakVariant::Bmi
                                                             : td::KeccakVariant::Portable;
    EXPECT_EQ(td::keccakVariants().fastest().variant, fastest);
    // A sponge constructed without an implementation must pick the fastest one itself.
    EXPECT_EQ(td::KeccakSponge(32, td::KeccakSponge::kSha3Padding).variant(), fastest);
    std::printf("[ variant  ] in use: %s\n", td::keccakVariants().fastest().name);
}
