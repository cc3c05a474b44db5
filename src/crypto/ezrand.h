// TipcEzRand: seeded pseudo-random bytes (ISAAC).
#pragma once

#include "crypto/component.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarn::crypto {

enum TipcTRandAlgorithm_ { raISAAC, raMSCryptoAPI, raPlatform, raSecurePlatform, raRC4Random };

/// Bob Jenkins' ISAAC (1996): 256 words of state, randinit with the golden-ratio
/// mix, isaac() producing 256 results per round.
class IsaacGenerator {
public:
    static constexpr std::size_t kWords = 256;

    /// The seed words take the place of randrsl before randinit(flag = true).
    explicit IsaacGenerator(const std::uint32_t (&seed)[kWords]);
    /// Up to the first 1024 bytes fill randrsl as 256 little-endian words,
    /// zero-padded; the rest is ignored.
    static IsaacGenerator fromBytes(const std::uint8_t* data, std::size_t size);
    ~IsaacGenerator();
    IsaacGenerator(const IsaacGenerator&) = default;
    IsaacGenerator& operator=(const IsaacGenerator&) = default;

    /// The results of each isaac() round in index order, a new round when they
    /// run out. After seeding this is the order of the reference program's
    /// printed test output.
    std::uint32_t next();

private:
    void round();

    std::uint32_t m_mem[kWords];
    std::uint32_t m_results[kWords];
    std::uint32_t m_a = 0, m_b = 0, m_c = 0;
    std::size_t m_used = kWords;
};

class TipcEzRand : public TipcComponent {
public:
    TipcEzRand();
    ~TipcEzRand() override;

    int Algorithm() const noexcept { return m_algorithm; }
    void setAlgorithm(int algorithm);
    std::int32_t Max() const noexcept { return m_max; }
    void setMax(std::int32_t v) { m_max = v; }
    std::int32_t Min() const noexcept { return m_min; }
    void setMin(std::int32_t v) { m_min = v; }
    std::int32_t RandBytesLength() const noexcept { return m_randBytesLength; }
    void setRandBytesLength(std::int32_t n) { m_randBytesLength = n; }
    /// The raw bytes decoded with the code page, U+0000 included.
    Text RandBytes() const { return toText(m_randBytes); }
    const Bytes& randBytes() const noexcept { return m_randBytes; }
    std::int32_t RandInt() const noexcept { return m_randInt; }
    Text Seed() const { return toText(m_seed); }
    void setSeed(const Text& seed);

    void GetNextBytes();
    void GetNextInt();
    void Reset();

private:
    void seedIfNeeded();

    int m_algorithm = raISAAC;
    std::int32_t m_max = 100, m_min = 0, m_randBytesLength = 16, m_randInt = 0;
    std::int32_t m_outputEncoding = 0;
    Bytes m_seed, m_randBytes;
    bool m_seeded = false;
    std::unique_ptr<IsaacGenerator> m_isaac;
};

}  // namespace tessarn::crypto
