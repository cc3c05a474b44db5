// Every SHA-512 compression of the PBKDF2 core that runs on this processor,
// each forced in turn: the compression against Crypto++'s on random and edge
// states and blocks, the PBKDF2 loop against two compressions per iteration,
// and the published and Crypto++-generic PBKDF2 vectors through it. Each test
// says which implementation ran; one that cannot run here is skipped, saying so.
#include "crypto/detail/sha512_compress.h"
#include "pbkdf2_vectors.h"

#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace td = tessarn::crypto::detail;
using td::Sha512Variant;
using namespace pbkdf2_vectors;

namespace {

std::string nameOf(Sha512Variant v) {
    // There is no default label, so a compiler can warn when a new variant is missing here. Avx512
    // breaks to the return after the switch, which gives every path a return value.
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

// Forces the test's variant for its whole body.
class Sha512VariantTest : public testing::TestWithParam<Sha512Variant> {
protected:
    void SetUp() override {
        const auto& impl = td::sha512Implementation(GetParam());
        // Skips before anything is forced: the test body does not run, and TearDown, which still
        // does, finds m_previous empty.
        if (!td::sha512VariantRuns(GetParam()))
            GTEST_SKIP() << nameOf(GetParam()) << " (" << impl.name << ") does not run here";
        // The forced choice outlives this test object, so the former one is kept for TearDown.
        m_previous = td::forceSha512Variant(GetParam());
        // Without this check a choice that did not take effect would let the tests pass on another
        // implementation.
        ASSERT_EQ(td::sha512Implementation().variant, GetParam());
        std::printf("[ variant  ] %s runs\n", impl.name);
        RecordProperty("sha512_variant", impl.name);
    }
    void TearDown() override {
        // Sha512Dispatch expects the fastest variant to be in use, so a slower one left forced
        // would make it fail in the same process.
        if (m_previous) td::forceSha512Variant(*m_previous);
    }
    const td::Sha512Implementation& impl() const { return td::sha512Implementation(); }

private:
    std::optional<Sha512Variant> m_previous;
};

// xorshift64: reproducible words for the states and blocks.
class Words {
public:
    std::uint64_t next() {
        m_seed ^= m_seed << 13;
        m_seed ^= m_seed >> 7;
        m_seed ^= m_seed << 17;
        return m_seed;
    }
    // Round 0 gives all zeros, round 1 all ones, then random words.
    void fill(std::uint64_t* w, std::size_t n, int round) {
        // Rounds 0 and 1 do not advance the generator; any round from 2 on draws random words.
        for (std::size_t i = 0; i < n; ++i) w[i] = round == 0 ? 0 : round == 1 ? ~0ull : next();
    }

private:
    // Must not be zero, as xorshift would then give nothing but zeros. Each test makes its own
    // Words, so a failing round comes back on the next run.
    std::uint64_t m_seed = 0x9E3779B97F4A7C15ull;
};

}  // namespace

TEST_P(Sha512VariantTest, CompressionEqualsCryptoPpTransform) {
    Words words;
    for (int round = 0; round < 2000; ++round) {
        alignas(16) CryptoPP::word64 expected[8], actual[8], block[16];
        words.fill(expected, 8, round);
        words.fill(block, 16, round);
        // Transform updates its state in place, so the copy for the tested variant has to be taken
        // before it.
        std::copy(expected, expected + 8, actual);
        CryptoPP::SHA512::Transform(expected, block);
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
        // Only words 0 to 7 may change. In the PBKDF2 loop words 8 to 15 hold the padding behind a
        // 64-byte digest, and the next compression needs them again.
        ASSERT_TRUE(std::equal(original + 8, original + 16, block + 8)) << round;
    }
}

TEST_P(Sha512VariantTest, ChainIsTwoCompressionsAndAnXorPerIteration) {
    Words words;
    // With 0 iterations the block and the accumulator have to stay as they are.
    for (const std::int64_t n : {0, 1, 2, 7, 300}) {
        alignas(16) CryptoPP::word64 inner[8], outer[8], block[16], acc[8];
        words.fill(inner, 8, 2);
        words.fill(outer, 8, 2);
        words.fill(block, 16, 2);
        words.fill(acc, 8, 2);
        CryptoPP::word64 expectedBlock[16], expectedAcc[8];
        std::copy(block, block + 16, expectedBlock);
        std::copy(acc, acc + 8, expectedAcc);
        // The loop in its plain form: the inner compression starts from its saved state and puts
        // its digest into words 0 to 7 of the block, then the outer one hashes that block and
        // writes back the same way. Only the outer digest, the U value of PBKDF2, is XORed into
        // the accumulator.
        for (std::int64_t j = 0; j < n; ++j)
            for (const CryptoPP::word64* saved : {inner, outer}) {
                CryptoPP::word64 st[8];
                std::copy(saved, saved + 8, st);
                CryptoPP::SHA512::Transform(st, expectedBlock);
                std::copy(st, st + 8, expectedBlock);
                if (saved == outer)
                    for (int i = 0; i < 8; ++i) expectedAcc[i] ^= st[i];
            }
        impl().chain(inner, outer, block, acc, n);
        EXPECT_TRUE(std::equal(block, block + 16, expectedBlock)) << n;
        EXPECT_TRUE(std::equal(acc, acc + 8, expectedAcc)) << n;
    }
}

TEST_P(Sha512VariantTest, MatchesThePublishedPbkdf2Vectors) {
    int checked = 0;
    for (const KnownAnswer& p : kPublished) {
        if (p.digest != Digest::SHA512) continue;
        EXPECT_EQ(hexOf(tc::pbkdf2Hmac(p.digest, tc::toBytes(p.password), tc::toBytes(p.salt),
                                       p.iterations, p.key.size() / 2)),
                  p.key)
            << p.name;
        ++checked;
    }
    // Guards against a filter that matches nothing; a further SHA-512 row in kPublished means
    // raising this number.
    EXPECT_EQ(checked, 3);
}

TEST_P(Sha512VariantTest, EqualsCryptoPpGenericPbkdf2ForSha384AndSha512) {
    // SHA-384 belongs here because it uses the SHA-512 compression and differs only in its initial
    // state and digest length.
    for (const DigestCase& c : kDigestCases)
        if (c.digest == Digest::SHA384 || c.digest == Digest::SHA512) expectEqualsGenericPbkdf2(c);
}

INSTANTIATE_TEST_SUITE_P(Variants, Sha512VariantTest, testing::ValuesIn(td::kSha512Variants),
                         [](const auto& row) { return nameOf(row.param); });

TEST(Sha512Dispatch, UsesTheFastestVariantThatRunsHere) {
    const Sha512Variant fastest =
        td::sha512VariantRuns(Sha512Variant::Avx512) ? Sha512Variant::Avx512
        : td::sha512VariantRuns(Sha512Variant::Avx2) ? Sha512Variant::Avx2
                                                     : Sha512Variant::Portable;
    EXPECT_EQ(td::sha512FastestVariant(), fastest);
    // Holds only while no variant is forced, which is why the fixture restores the former one.
    EXPECT_EQ(td::sha512Implementation().variant, fastest);
    EXPECT_TRUE(td::sha512VariantRuns(Sha512Variant::Portable));
}
