// Derives keys with the PBKDF2 core through its free functions and through core objects fixed to
// one threading mode, and compares the bytes with fixed keys, with a second implementation or with
// the sequential result. The parameterized suites run once per published vector, per digest and
// per threading mode; plain tests take the edge cases. The observer tests put a recording observer
// in place with a scope guard and then read what derive reported to it. The macro on this line has
// to come before the first Crypto++ header, because Crypto++ declares its Weak namespace, where
// MD5 lives, only when it is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// The PBKDF2 core: published vectors, agreement with Crypto++'s generic
// PBKDF2 for every digest, the threaded blocks, zero iterations, progress and
// cancellation.
#include "crypto/pbkdf2core.h"
#include "crypto/hex.h"
#include "pbkdf2_vectors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Digest;
using tc::detail::Pbkdf2Threading;
using namespace pbkdf2_vectors;

class Pbkdf2KnownAnswer : public testing::TestWithParam<KnownAnswer> {};

TEST_P(Pbkdf2KnownAnswer, MatchesPublishedKey) {
    const auto& p = GetParam();
    // The expected key is hex, two characters a byte, so a key of 40 characters asks the core for
    // 20 bytes.
    EXPECT_EQ(hexOf(tc::pbkdf2Hmac(p.digest, tc::toBytes(p.password), tc::toBytes(p.salt),
                                   p.iterations, p.key.size() / 2)),
              p.key);
}

INSTANTIATE_TEST_SUITE_P(Published, Pbkdf2KnownAnswer, testing::ValuesIn(kPublished),
                         [](const auto& row) { return std::string(row.param.name); });

class Pbkdf2PerDigest : public testing::TestWithParam<DigestCase> {};

TEST_P(Pbkdf2PerDigest, DigestSizeIsTheDigests) {
    // Indexed by the enumerator's integer value, so the sizes have to stand in the order of
    // Digest, and a new digest needs its entry here.
    const std::size_t expected[] = {20, 28, 32, 48, 64, 16, 20};
    EXPECT_EQ(tc::digestSize(GetParam().digest), expected[static_cast<int>(GetParam().digest)]);
}

TEST_P(Pbkdf2PerDigest, EqualsCryptoPpGenericPbkdf2) {
    expectEqualsGenericPbkdf2(GetParam(), tc::Pbkdf2Core(Pbkdf2Threading::Sequential));
}

TEST_P(Pbkdf2PerDigest, ThreadedBlocksEqualSequential) {
    const Digest digest = GetParam().digest;
    // Three whole blocks and 5 bytes of a fourth, so the threaded run also has to place a cut
    // block: 65 bytes for a 20-byte digest.
    const std::size_t n = 3 * tc::digestSize(digest) + 5;
    const Bytes pw = patterned(20, 3), salt = patterned(12, 4);
    const Bytes sequential =
        tc::Pbkdf2Core(Pbkdf2Threading::Sequential).derive(digest, pw, salt, 300, n);
    const Bytes parallel =
        tc::Pbkdf2Core(Pbkdf2Threading::Parallel).derive(digest, pw, salt, 300, n);
    EXPECT_EQ(parallel, sequential);
    EXPECT_EQ(sequential, reference(digest, pw, salt, 300, n));
}

INSTANTIATE_TEST_SUITE_P(AllDigests, Pbkdf2PerDigest, testing::ValuesIn(kDigestCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Pbkdf2Core, AutomaticThreadingAboveThresholdGivesTheSequentialKey) {
    // Three extra blocks of 9000 iterations cross the automatic threshold.
    const Bytes pw = tc::toBytes("password"), salt = tc::toBytes("salt");
    const Bytes automatic = tc::pbkdf2Hmac(Digest::SHA1, pw, salt, 9000, 80);
    EXPECT_EQ(automatic,
              tc::Pbkdf2Core(Pbkdf2Threading::Sequential).derive(Digest::SHA1, pw, salt, 9000, 80));
}

TEST(Pbkdf2Core, IterationsBelowOneGiveZeros) {
    for (std::int64_t c : {0, -1, -10000}) {
        // The buffer starts as 0xAA so that a byte the call leaves alone shows up as a difference
        // from zero.
        Bytes out(100, 0xAA);
        tc::pbkdf2Hmac(Digest::SHA512, reinterpret_cast<const std::uint8_t*>("pw"), 2, nullptr, 0,
                       c, out.data(), out.size());
        EXPECT_EQ(out, Bytes(100, 0)) << c;
    }
}

TEST(Pbkdf2Core, EmptyOutputWritesNothing) {
    EXPECT_TRUE(tc::pbkdf2Hmac(Digest::SHA256, tc::toBytes("pw"), Bytes{}, 5, 0).empty());
}

namespace {

// m_calls has no lock, so progress has to come on the thread that built the observer;
// m_foreignThread records a call from elsewhere and is never reset.
class RecordingObserver : public tc::OperationObserver {
public:
    void progress(std::uint64_t done, std::uint64_t total) override {
        if (std::this_thread::get_id() != m_thread) m_foreignThread = true;
        m_calls.push_back({done, total});
    }
    bool cancelRequested() const override {
        return m_cancelAfter >= 0 && static_cast<int>(m_calls.size()) >= m_cancelAfter;
    }

    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_calls;
    int m_cancelAfter = -1;  // cancel once this many progress reports were seen
    bool m_foreignThread = false;
    std::thread::id m_thread = std::this_thread::get_id();
};

}  // namespace

class Pbkdf2Observer : public testing::TestWithParam<Pbkdf2Threading> {};

TEST_P(Pbkdf2Observer, SeesProgressUpToTotal) {
    const tc::Pbkdf2Core core(GetParam());
    RecordingObserver observer;
    Bytes withObserver;
    {
        // The guard ends with this block, so the second derive below runs without the observer and
        // shows that observing leaves the key unchanged.
        const tc::ScopedObserver scope(&observer);
        withObserver = core.derive(Digest::SHA512, tc::toBytes("pw"), tc::toBytes("s"), 10000, 128);
    }
    ASSERT_GE(observer.m_calls.size(), 2u);
    for (std::size_t i = 0; i < observer.m_calls.size(); ++i) {
        // 128 bytes are two 64-byte SHA-512 blocks of 10000 iterations, so the total counts the
        // work over both blocks.
        EXPECT_EQ(observer.m_calls[i].second, 20000u);
        if (i) {
            EXPECT_GE(observer.m_calls[i].first, observer.m_calls[i - 1].first);
        }
    }
    EXPECT_EQ(observer.m_calls.back().first, 20000u);
    EXPECT_FALSE(observer.m_foreignThread);
    EXPECT_EQ(withObserver,
              core.derive(Digest::SHA512, tc::toBytes("pw"), tc::toBytes("s"), 10000, 128));
}

TEST_P(Pbkdf2Observer, CancelRequestThrowsECancelled) {
    const tc::Pbkdf2Core core(GetParam());
    RecordingObserver observer;
    observer.m_cancelAfter = 1;
    const tc::ScopedObserver scope(&observer);
    // 96 bytes are three SHA-256 blocks, so a run to the end would take three million iterations.
    EXPECT_THROW(core.derive(Digest::SHA256, tc::toBytes("pw"), tc::toBytes("s"), 1000000, 96),
                 tc::ECancelled);
    // Stopped at the first check, long before the million iterations.
    EXPECT_LE(observer.m_calls.size(), 3u);
    EXPECT_FALSE(observer.m_foreignThread);
}

INSTANTIATE_TEST_SUITE_P(Threading, Pbkdf2Observer,
                         testing::Values(Pbkdf2Threading::Sequential, Pbkdf2Threading::Parallel),
                         [](const auto& row) {
                             return std::string(row.param == Pbkdf2Threading::Sequential
                                                    ? "Sequential"
                                                    : "Parallel");
                         });
