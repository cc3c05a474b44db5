#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// The PBKDF2 core: published vectors, agreement with Crypto++'s generic
// PBKDF2 for every digest, the threaded blocks, zero iterations, progress and
// cancellation.
#include "crypto/pbkdf2core.h"
#include "crypto/detail/pbkdf2core_threading.h"
#include "crypto/detail/sha512_compress.h"
#include "crypto/hex.h"

#include <cryptopp/md5.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Digest;
using tc::detail::Pbkdf2Threading;

namespace {

std::string hexOf(const Bytes& b) {
    return tc::toStdString(tc::hexEncode(b));
}

Bytes patterned(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + 31 * i);
    return b;
}

// Sets a threading policy for one scope.
class ThreadingScope {
public:
    explicit ThreadingScope(Pbkdf2Threading p) : m_previous(tc::detail::setPbkdf2Threading(p)) {}
    ~ThreadingScope() { tc::detail::setPbkdf2Threading(m_previous); }

private:
    Pbkdf2Threading m_previous;
};

}  // namespace

struct KnownAnswer {
    const char* name;
    Digest digest;
    std::string password, salt;
    int iterations;
    std::string key;
};

class Pbkdf2KnownAnswer : public testing::TestWithParam<KnownAnswer> {};

TEST_P(Pbkdf2KnownAnswer, MatchesPublishedKey) {
    const auto& p = GetParam();
    EXPECT_EQ(hexOf(tc::pbkdf2Hmac(p.digest, tc::toBytes(p.password), tc::toBytes(p.salt),
                                   p.iterations, p.key.size() / 2)),
              p.key);
}

// HMAC-SHA1: RFC 6070 section 2 (cases 1, 2, 3, 5 and 6; case 4 runs 16777216 iterations).
// HMAC-SHA256: RFC 7914 section 11 (the case with 1 iteration).
// HMAC-SHA512: the RFC 6070 inputs with HMAC-SHA512, as published in the widely used
// PBKDF2-HMAC-SHA512 vector set (they agree with OpenSSL's PBKDF2).
INSTANTIATE_TEST_SUITE_P(
    Published, Pbkdf2KnownAnswer,
    testing::Values(KnownAnswer{"Rfc6070_1", Digest::SHA1, "password", "salt", 1,
                                "0C60C80F961F0E71F3A9B524AF6012062FE037A6"},
                    KnownAnswer{"Rfc6070_2", Digest::SHA1, "password", "salt", 2,
                                "EA6C014DC72D6F8CCD1ED92ACE1D41F0D8DE8957"},
                    KnownAnswer{"Rfc6070_3", Digest::SHA1, "password", "salt", 4096,
                                "4B007901B765489ABEAD49D926F721D065A429C1"},
                    KnownAnswer{"Rfc6070_5", Digest::SHA1, "passwordPASSWORDpassword",
                                "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
                                "3D2EEC4FE41C849B80C8D83662C0E44A8B291A964CF2F07038"},
                    KnownAnswer{"Rfc6070_6", Digest::SHA1, std::string("pass\0word", 9),
                                std::string("sa\0lt", 5), 4096, "56FA6AA75548099DCC37D7F03425E0C3"},
                    KnownAnswer{"Rfc7914_1", Digest::SHA256, "passwd", "salt", 1,
                                "55AC046E56E3089FEC1691C22544B605F94185216DDE0465E68B9D57C20DACBC"
                                "49CA9CCCF179B645991664B39D77EF317C71B845B1E30BD509112041D3A19783"},
                    KnownAnswer{"Sha512_1", Digest::SHA512, "password", "salt", 1,
                                "867F70CF1ADE02CFF3752599A3A53DC4AF34C7A669815AE5D513554E1C8CF252"
                                "C02D470A285A0501BAD999BFE943C08F050235D7D68B1DA55E63F73B60A57FCE"},
                    KnownAnswer{"Sha512_2", Digest::SHA512, "password", "salt", 2,
                                "E1D9C16AA681708A45F5C7C4E215CEB66E011A2E9F0040713F18AEFDB866D53C"
                                "F76CAB2868A39B9F7840EDCE4FEF5A82BE67335C77A6068E04112754F27CCF4E"},
                    KnownAnswer{
                        "Sha512_4096", Digest::SHA512, "password", "salt", 4096,
                        "D197B1B33DB0143E018B12F3D1D1479E6CDEBDCC97C5C0F87F6902E072F457B5"
                        "143F30602641B3D55CD335988CB36B84376060ECD532E039B742A239434AF2D5"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

template <class H>
Bytes reference(const Bytes& pw, const Bytes& salt, unsigned iterations, std::size_t n) {
    Bytes out(n);
    CryptoPP::PKCS5_PBKDF2_HMAC<H>().DeriveKey(out.data(), n, 0, pw.data(), pw.size(), salt.data(),
                                               salt.size(), iterations);
    return out;
}

Bytes reference(Digest d, const Bytes& pw, const Bytes& salt, unsigned iterations, std::size_t n) {
    switch (d) {
        case Digest::SHA1:
            return reference<CryptoPP::SHA1>(pw, salt, iterations, n);
        case Digest::SHA224:
            return reference<CryptoPP::SHA224>(pw, salt, iterations, n);
        case Digest::SHA256:
            return reference<CryptoPP::SHA256>(pw, salt, iterations, n);
        case Digest::SHA384:
            return reference<CryptoPP::SHA384>(pw, salt, iterations, n);
        case Digest::SHA512:
            return reference<CryptoPP::SHA512>(pw, salt, iterations, n);
        case Digest::MD5:
            return reference<CryptoPP::Weak::MD5>(pw, salt, iterations, n);
        case Digest::RIPEMD160:
            return reference<CryptoPP::RIPEMD160>(pw, salt, iterations, n);
    }
    return {};
}

struct DigestCase {
    const char* name;
    Digest digest;
    std::size_t blockBytes;
};

const auto kDigests = testing::Values(
    DigestCase{"SHA1", Digest::SHA1, 64}, DigestCase{"SHA224", Digest::SHA224, 64},
    DigestCase{"SHA256", Digest::SHA256, 64}, DigestCase{"SHA384", Digest::SHA384, 128},
    DigestCase{"SHA512", Digest::SHA512, 128}, DigestCase{"MD5", Digest::MD5, 64},
    DigestCase{"RIPEMD160", Digest::RIPEMD160, 64});

}  // namespace

class Pbkdf2PerDigest : public testing::TestWithParam<DigestCase> {};

TEST_P(Pbkdf2PerDigest, DigestSizeIsTheDigests) {
    const std::size_t expected[] = {20, 28, 32, 48, 64, 16, 20};
    EXPECT_EQ(tc::digestSize(GetParam().digest), expected[static_cast<int>(GetParam().digest)]);
}

// Passwords around the HMAC block (a longer one is hashed first), salts that
// make U_1 span one or two blocks, outputs around the digest size.
TEST_P(Pbkdf2PerDigest, EqualsCryptoPpGenericPbkdf2) {
    const auto [name, digest, block] = GetParam();
    const std::size_t d = tc::digestSize(digest);
    const std::size_t outputs[] = {1, d - 1, d, d + 1, 3 * d};
    const ThreadingScope sequential(Pbkdf2Threading::Sequential);
    for (std::size_t pwLen :
         {std::size_t{0}, std::size_t{3}, block - 1, block, block + 1, std::size_t{300}})
        for (std::size_t saltLen : {std::size_t{0}, std::size_t{16}, block - 9, block + 5})
            for (unsigned iterations : {1u, 2u})
                for (std::size_t n : outputs) {
                    const Bytes pw = patterned(pwLen, 7), salt = patterned(saltLen, 99);
                    ASSERT_EQ(tc::pbkdf2Hmac(digest, pw, salt, iterations, n),
                              reference(digest, pw, salt, iterations, n))
                        << name << " pw " << pwLen << " salt " << saltLen << " c " << iterations
                        << " n " << n;
                }
    for (std::size_t pwLen : {std::size_t{8}, block + 1})
        for (std::size_t n : outputs) {
            const Bytes pw = patterned(pwLen, 1), salt = patterned(16, 2);
            ASSERT_EQ(tc::pbkdf2Hmac(digest, pw, salt, 1000, n),
                      reference(digest, pw, salt, 1000, n))
                << name << " pw " << pwLen << " n " << n;
        }
}

TEST_P(Pbkdf2PerDigest, ThreadedBlocksEqualSequential) {
    const Digest digest = GetParam().digest;
    const std::size_t n = 3 * tc::digestSize(digest) + 5;
    const Bytes pw = patterned(20, 3), salt = patterned(12, 4);
    Bytes sequential, parallel;
    {
        const ThreadingScope s(Pbkdf2Threading::Sequential);
        sequential = tc::pbkdf2Hmac(digest, pw, salt, 300, n);
    }
    {
        const ThreadingScope s(Pbkdf2Threading::Parallel);
        parallel = tc::pbkdf2Hmac(digest, pw, salt, 300, n);
    }
    EXPECT_EQ(parallel, sequential);
    EXPECT_EQ(sequential, reference(digest, pw, salt, 300, n));
}

INSTANTIATE_TEST_SUITE_P(AllDigests, Pbkdf2PerDigest, kDigests,
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Pbkdf2Core, AutomaticThreadingAboveThresholdGivesTheSequentialKey) {
    // Three extra blocks of 9000 iterations cross the automatic threshold.
    const Bytes pw = tc::toBytes("password"), salt = tc::toBytes("salt");
    const Bytes automatic = tc::pbkdf2Hmac(Digest::SHA1, pw, salt, 9000, 80);
    const ThreadingScope s(Pbkdf2Threading::Sequential);
    EXPECT_EQ(automatic, tc::pbkdf2Hmac(Digest::SHA1, pw, salt, 9000, 80));
}

TEST(Pbkdf2Core, IterationsBelowOneGiveZeros) {
    for (std::int64_t c : {0, -1, -10000}) {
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
    const ThreadingScope s(GetParam());
    RecordingObserver observer;
    Bytes withObserver;
    {
        const tc::ScopedObserver scope(&observer);
        withObserver =
            tc::pbkdf2Hmac(Digest::SHA512, tc::toBytes("pw"), tc::toBytes("s"), 10000, 128);
    }
    ASSERT_GE(observer.m_calls.size(), 2u);
    for (std::size_t i = 0; i < observer.m_calls.size(); ++i) {
        EXPECT_EQ(observer.m_calls[i].second, 20000u);
        if (i) {
            EXPECT_GE(observer.m_calls[i].first, observer.m_calls[i - 1].first);
        }
    }
    EXPECT_EQ(observer.m_calls.back().first, 20000u);
    EXPECT_FALSE(observer.m_foreignThread);
    EXPECT_EQ(withObserver,
              tc::pbkdf2Hmac(Digest::SHA512, tc::toBytes("pw"), tc::toBytes("s"), 10000, 128));
}

TEST_P(Pbkdf2Observer, CancelRequestThrowsECancelled) {
    const ThreadingScope s(GetParam());
    RecordingObserver observer;
    observer.m_cancelAfter = 1;
    const tc::ScopedObserver scope(&observer);
    EXPECT_THROW(tc::pbkdf2Hmac(Digest::SHA256, tc::toBytes("pw"), tc::toBytes("s"), 1000000, 96),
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

// The SHA-512 compression of the core against Crypto++'s on random states and
// blocks, the edge words included (all zeros, all ones).
TEST(Sha512Compression, VectorScheduleEqualsCryptoPpTransform) {
    if (!tc::detail::sha512VectorScheduleAvailable()) GTEST_SKIP() << "no AVX-512VL here";
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int round = 0; round < 2000; ++round) {
        alignas(16) CryptoPP::word64 expected[8], actual[8], block[16];
        for (auto& w : expected) w = round == 0 ? 0 : round == 1 ? ~0ull : next();
        for (auto& w : block) w = round == 0 ? 0 : round == 1 ? ~0ull : next();
        std::copy(expected, expected + 8, actual);
        CryptoPP::SHA512::Transform(expected, block);
        tc::detail::sha512TransformVectorSchedule(actual, block);
        ASSERT_TRUE(std::equal(expected, expected + 8, actual)) << round;
    }
    EXPECT_EQ(tc::detail::sha512Transform(), &tc::detail::sha512TransformVectorSchedule);
}
