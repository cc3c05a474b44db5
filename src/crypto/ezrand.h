// TipcEzRand: seeded pseudo-random bytes (ISAAC).
#pragma once

#include "crypto/component.h"

#include <memory>

namespace tessarn::crypto {

enum TipcTRandAlgorithm_ { raISAAC, raMSCryptoAPI, raPlatform, raSecurePlatform, raRC4Random };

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
    class Isaac;
    void seedIfNeeded();

    int m_algorithm = raISAAC;
    std::int32_t m_max = 100, m_min = 0, m_randBytesLength = 16, m_randInt = 0;
    std::int32_t m_outputEncoding = 0;
    Bytes m_seed, m_randBytes;
    bool m_seeded = false;
    std::unique_ptr<Isaac> m_isaac;
};

}  // namespace tessarn::crypto
