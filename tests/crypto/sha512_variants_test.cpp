// Every SHA-512 compression of the PBKDF2 core that runs on this processor,
// each in a core constructed with it: the compression against Crypto++'s on random and edge
// states and blocks, the PBKDF2 loop against two compressions per iteration,
// and the published and Crypto++-generic PBKDF2 vectors through it. Each test
// says which implementation ran; one that cannot run here is skipped, saying so.
#include "crypto/detail/sha512_compress.h"
#include "pbkdf2_vectors.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace td = tessarn::crypto::detail;
using td::Sha512Variant;
using namespace pbkdf2_vectors;

namespace {

// The result is also the suffix of the test names, where Google Test accepts only letters, digits
// and underscores and wants no duplicates.
std::string nameOf(Sha512Variant v) {
    switch (v) {
        case Sha512Variant::Portable:
            return "Portable";
        case Sha512Variant::Avx2:
            return "Avx2";
        case Sha512Variant::Avx512:
            break;
    }
    return "Avx512";
}

// The test's variant, and a PBKDF2 core constructed with it.
class Sha512VariantTest : public testing::TestWithParam<Sha512Variant> {
protected:
    // A skip or a failed assertion here keeps the test body from running, so no body calls
    // instructions the processor lacks.
    void SetUp() override {
        if (!td::sha512Variants().runs(GetParam()))
            GTEST_SKIP() << nameOf(GetParam()) << " does not run here";
        // If the core fell back to another variant, the tests would pass without touching the one
        // they name.
        ASSERT_EQ(core().sha512Variant(), GetParam());
        std::printf("[ variant  ] %s runs\n", impl().name);
        RecordProperty("sha512_variant", impl().name);
    }
    const td::Sha512Implementation& impl() const { return core().sha512(); }
    tc::Pbkdf2Core core() const { return tc::Pbkdf2Core(GetParam(), Pbkdf2Threading::Sequential); }
};

// xorshift64: reproducible words for the states and blocks.
class Words {
public:
    std::uint64_t next() {
        // A xorshift step never turns a nonzero word into zero, while zero would stay zero, so the
        // seed has to be nonzero.
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 7;
        m_seed ^= m_seed << 17;
        return m_seed;
    }
    // Round 0 gives all zeros, round 1 all ones, then random words.
    void fill(std::uint64_t* w, std::size_t n, int round) {
        // Rounds 0 and 1 draw nothing from the generator, so the random words start at round 2;
        // the fixed seed lets a failing round be repeated.
        for (std::size_t i = 0; i < n; ++i) w[i] = round == 0 ? 0 : round == 1 ? ~0ull : next();
    }

private:
    std::uint64_t m_seed = 0x9E3779B97F4A7C15ull;
};

}  // namespace

TEST_P(Sha512VariantTest, CompressionEqualsCryptoPpTransform) {
    Words words;
    for (int round = 0; round < 2000; ++round) {
        alignas(16) CryptoPP::word64 expected[8], actual[8], block[16];
        words.fill(expected, 8, round);
        words.fill(block, 16, round);
        std::copy(expected, expected + 8, actual);
        CryptoPP::SHA512::Transform(expected, block);
        // The third argument takes the result and here is the input state itself, so this also
        // covers a state updated in place.
        impl().compress(actual, block, actual);
        ASSERT_TRUE(std::equal(expected, expected + 8, actual)) << round;
    }
}

TEST_P(Sha512VariantTest, CompressionMayWriteItsResultOverTheBlock) {
    Words words;
    for (int round = 0; round < 50; ++round) {
        alignas(16) CryptoPP::word64 state[8], expected[8], block[16], original[16];
        words.fill(state, 8, round);
        words.fill(block, 16, round);
        std::copy(block, block + 16, original);
        std::copy(state, state + 8, expected);
        CryptoPP::SHA512::Transform(expected, block);
        impl().compress(state, block, block);
        ASSERT_TRUE(std::equal(expected, expected + 8, block)) << round;
        // Only the first eight words may change: in the PBKDF2 loop the upper eight hold the
        // padding that the next compression needs again.
        ASSERT_TRUE(std::equal(original + 8, original + 16, block + 8)) << round;
    }
}

TEST_P(Sha512VariantTest, ChainIsTwoCompressionsAndAnXorPerIteration) {
    Words words;
    // With n = 0 the call has to leave both block and acc as they were.
    for (const std::int64_t n : {0, 1, 2, 7, 300}) {
        alignas(16) CryptoPP::word64 inner[8], outer[8], block[16], acc[8];
        words.fill(inner, 8, 2);
        words.fill(outer, 8, 2);
        words.fill(block, 16, 2);
        words.fill(acc, 8, 2);
        CryptoPP::word64 expectedBlock[16], expectedAcc[8];
        std::copy(block, block + 16, expectedBlock);
        std::copy(acc, acc + 8, expectedAcc);
        // One iteration in plain form: the inner state compresses the block, its result replaces
        // the block's first eight words, and the outer state compresses that. Words 8 to 15 serve
        // both compressions unchanged, since each message is one 64-byte digest after one key
        // block.
        for (std::int64_t j = 0; j < n; ++j)
            for (const CryptoPP::word64* saved : {inner, outer}) {
                CryptoPP::word64 st[8];
                std::copy(saved, saved + 8, st);
                CryptoPP::SHA512::Transform(st, expectedBlock);
                std::copy(st, st + 8, expectedBlock);
                // Only the outer result is a PBKDF2 iteration value, so the inner one is not
                // folded into the sum.
                if (saved == outer)
                    for (int i = 0; i < 8; ++i) expectedAcc[i] ^= st[i];
            }
        impl().chain(inner, outer, block, acc, n);
        // The block is compared as well as the sum, since it carries the last value, from which a
        // further call would continue.
        EXPECT_TRUE(std::equal(block, block + 16, expectedBlock)) << n;
        EXPECT_TRUE(std::equal(acc, acc + 8, expectedAcc)) << n;
    }
}

TEST_P(Sha512VariantTest, MatchesThePublishedPbkdf2Vectors) {
    int checked = 0;
    for (const KnownAnswer& p : kPublished) {
        if (p.digest != Digest::SHA512) continue;
        EXPECT_EQ(hexOf(core().derive(p.digest, tc::toBytes(p.password), tc::toBytes(p.salt),
                                      p.iterations, p.key.size() / 2)),
                  p.key)
            << p.name;
        ++checked;
    }
    // The exact count keeps the loop from passing with nothing checked; a further published
    // SHA-512 vector means raising it.
    EXPECT_EQ(checked, 3);
}

TEST_P(Sha512VariantTest, EqualsCryptoPpGenericPbkdf2ForSha384AndSha512) {
    for (const DigestCase& c : kDigestCases)
        if (c.digest == Digest::SHA384 || c.digest == Digest::SHA512)
            expectEqualsGenericPbkdf2(c, core());
}

// The keyed HMAC on the variant, for messages of one block (the key loops'
// own shortcut) and of other lengths, against Crypto++'s HMAC.
TEST_P(Sha512VariantTest, KeyedHmacEqualsCryptoPpHmac) {
    // HMAC pads the 16-byte key to the 128-byte block, while the 200-byte key is longer than a
    // block and is hashed down first.
    for (const std::size_t keySize : {std::size_t{16}, std::size_t{200}})
        for (const std::size_t size :
             {std::size_t{0}, std::size_t{64}, std::size_t{128}, std::size_t{300}}) {
            const Bytes key = patterned(keySize, 5), message = patterned(size, 9);
            for (const Digest digest : {Digest::SHA384, Digest::SHA512}) {
                Bytes expected(tc::digestSize(digest)), actual(expected.size());
                if (digest == Digest::SHA384)
                    CryptoPP::HMAC<CryptoPP::SHA384>(key.data(), key.size())
                        .CalculateDigest(expected.data(), message.data(), message.size());
                else
                    CryptoPP::HMAC<CryptoPP::SHA512>(key.data(), key.size())
                        .CalculateDigest(expected.data(), message.data(), message.size());
                // Both temporaries live to the end of the statement, so the core outlasts the
                // compute call.
                tc::KeyedHmac(digest, key.data(), key.size(), core())
                    .compute(message.data(), message.size(), actual.data());
                EXPECT_EQ(actual, expected) << "key " << keySize << " message " << size;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Variants, Sha512VariantTest, testing::ValuesIn(td::kSha512Variants),
                         [](const auto& row) { return nameOf(row.param); });

TEST(Sha512Dispatch, TheProductDerivesOnTheFastestVariantThatRunsHere) {
    // Written out as a fixed preference instead of asking fastest(): a processor that runs Avx2
    // but not Avx512 has to give Avx2.
    const Sha512Variant fastest =
        td::sha512Variants().runs(Sha512Variant::Avx512) ? Sha512Variant::Avx512
        : td::sha512Variants().runs(Sha512Variant::Avx2) ? Sha512Variant::Avx2
                                                         : Sha512Variant::Portable;
    EXPECT_EQ(td::sha512Variants().fastest().variant, fastest);
    EXPECT_EQ(tc::Pbkdf2Core().sha512Variant(), fastest);
    EXPECT_EQ(tc::Pbkdf2Core().threading(), Pbkdf2Threading::Automatic);
    EXPECT_TRUE(td::sha512Variants().runs(Sha512Variant::Portable));
}
