// TipcEzRand and the ISAAC generator behind it.
//
// ISAAC is written here from Bob Jenkins' description of it. Seeding: the
// first 1024 bytes of the Seed property fill randrsl as 256 little-endian
// 32-bit words (zero-padded when shorter), then randinit runs with flag true
// (both passes over the seed). randinit ends with one isaac() round whose
// results are not handed out, so the first word drawn is randrsl[0] of the
// round after it, as in the reference test program's output.
//
// Only raISAAC is built. raSecurePlatform fails as documented; raMSCryptoAPI,
// raPlatform and raRC4Random fail the same way rather than being served by
// some other generator under their name.
#include "crypto/ezrand.h"

#include "i18n/translate.h"

#include <chrono>
#include <string>

namespace tessarn::crypto {
namespace {

bool g_ezRandZeroMemory = false;

constexpr std::uint32_t kGoldenRatio = 0x9e3779b9u;

// clang-format off
void mix(std::uint32_t (&v)[8]) {
    auto& [a, b, c, d, e, f, g, h] = v;
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}
// clang-format on

std::int32_t utcMillisecondsLow32() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
}

}  // namespace

IsaacGenerator::IsaacGenerator(const std::uint32_t (&seed)[kWords]) {
    std::uint32_t v[8];
    for (auto& x : v) x = kGoldenRatio;
    for (int i = 0; i < 4; ++i) mix(v);
    // Two passes, so that every seed word affects every state word.
    for (const std::uint32_t* source : {seed, static_cast<const std::uint32_t*>(m_mem)}) {
        for (std::size_t i = 0; i < kWords; i += 8) {
            for (std::size_t j = 0; j < 8; ++j) v[j] += source[i + j];
            mix(v);
            for (std::size_t j = 0; j < 8; ++j) m_mem[i + j] = v[j];
        }
    }
    wipe(v);
    round();
    m_used = kWords;
}

IsaacGenerator IsaacGenerator::fromBytes(const std::uint8_t* data, std::size_t size) {
    std::uint32_t words[kWords] = {};
    const std::size_t used = size < 4 * kWords ? size : 4 * kWords;
    for (std::size_t i = 0; i < used; ++i)
        words[i / 4] |= static_cast<std::uint32_t>(data[i]) << (8 * (i % 4));
    IsaacGenerator generator(words);
    wipe(words);
    return generator;
}

IsaacGenerator::~IsaacGenerator() {
    wipe(m_mem);
    wipe(m_results);
    m_a = m_b = m_c = 0;
}

void IsaacGenerator::round() {
    m_c += 1;
    m_b += m_c;
    for (std::size_t i = 0; i < kWords; ++i) {
        const std::uint32_t x = m_mem[i];
        switch (i & 3) {
            case 0:
                m_a ^= m_a << 13;
                break;
            case 1:
                m_a ^= m_a >> 6;
                break;
            case 2:
                m_a ^= m_a << 2;
                break;
            case 3:
                m_a ^= m_a >> 16;
                break;
        }
        m_a += m_mem[(i + 128) & 255];
        const std::uint32_t y = m_mem[(x >> 2) & 255] + m_a + m_b;
        m_mem[i] = y;
        m_b = m_mem[(y >> 10) & 255] + x;
        m_results[i] = m_b;
    }
}

std::uint32_t IsaacGenerator::next() {
    if (m_used == kWords) {
        round();
        m_used = 0;
    }
    return m_results[m_used++];
}

TipcEzRand::TipcEzRand() try : TipcComponent("TipcEzRand", g_ezRandZeroMemory) {
    // Only 0 (raw bytes) is defined; another value is refused rather than
    // stored and silently ignored.
    addSetting({"OutputEncoding", SettingKind::Integer,
                [this] { return std::to_string(m_outputEncoding); },
                [this](const std::string& v) {
                    bool ok = false;
                    const auto n = parseInteger(v, ok);
                    if (!ok || n != 0)
                        fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
                    m_outputEncoding = n;
                }});
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcEzRand");
}

TipcEzRand::~TipcEzRand() = default;

void TipcEzRand::setAlgorithm(int algorithm) {
    if (algorithm != m_algorithm) m_seeded = false;
    m_algorithm = algorithm;
}

void TipcEzRand::setSeed(const Text& seed) {
    m_seed = toBytes(seed);
    m_seeded = false;
}

void TipcEzRand::seedIfNeeded() {
    if (m_seeded) return;
    if (m_min >= m_max) fail(105, i18n::tr("crypto", "Min must be less than max."));
    if (m_seed.empty()) m_seed = crypto::toBytes(std::to_string(utcMillisecondsLow32()));
    if (m_algorithm != raISAAC) fail(101, i18n::tr("crypto", "Unsupported algorithm"));
    m_isaac =
        std::make_unique<IsaacGenerator>(IsaacGenerator::fromBytes(m_seed.data(), m_seed.size()));
    m_seeded = true;
}

void TipcEzRand::GetNextBytes() {
    wipe(m_randBytes);
    if (m_randBytesLength < 0)
        fail(105, i18n::tr("crypto", "RandBytesLength must not be negative."));
    try {
        seedIfNeeded();
        m_randBytes.resize(static_cast<std::size_t>(m_randBytesLength));
        for (std::size_t at = 0; at < m_randBytes.size(); at += 4) {
            const std::uint32_t word = m_isaac->next();
            for (std::size_t j = 0; j < 4 && at + j < m_randBytes.size(); ++j)
                m_randBytes[at + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    } catch (const std::bad_alloc&) {
        wipe(m_randBytes);
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }
}

// Uniform over Min..Max, both included: words at or above the largest multiple
// of the range size below 2^32 are drawn again, so no value is favoured.
void TipcEzRand::GetNextInt() {
    seedIfNeeded();
    if (m_min >= m_max) fail(105, i18n::tr("crypto", "Min must be less than max."));
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(m_max) - m_min) + 1;
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    std::uint64_t word;
    do {
        word = m_isaac->next();
    } while (word >= limit);
    m_randInt = static_cast<std::int32_t>(static_cast<std::int64_t>(m_min) +
                                          static_cast<std::int64_t>(word % span));
}

void TipcEzRand::Reset() {
    m_max = 100;
    m_min = 0;
    m_randBytesLength = 16;
    wipe(m_seed);
    wipe(m_randBytes);
    m_randInt = 0;
    m_seeded = false;
    m_isaac.reset();
}

}  // namespace tessarn::crypto
