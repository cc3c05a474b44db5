// ChaCha20-Poly1305 as RFC 8439 defines it, without associated data, for the
// payload's chunks. Two variants give the same bytes: the portable one takes
// Crypto++'s ChaCha20 (with its SIMD rounds) and runs the MAC after it; the
// AVX2 one runs the MAC's blocks between its own rounds (chacha_avx2.h).
#pragma once

#include <cryptopp/chacha.h>

#include <cstddef>
#include <cstdint>

namespace tessarn::age {

inline constexpr std::size_t kAeadKeySize = 32;
inline constexpr std::size_t kAeadNonceSize = 12;
inline constexpr std::size_t kAeadTagSize = 16;

class ChaChaPoly {
public:
    enum class Variant { Portable, Avx2 };
    /// Whether the variant is built in and this processor runs it.
    static bool runs(Variant variant) noexcept;
    /// The fastest variant that runs here.
    static Variant fastest() noexcept;

    explicit ChaChaPoly(const std::uint8_t key[kAeadKeySize], Variant variant = fastest());
    ~ChaChaPoly();
    ChaChaPoly(const ChaChaPoly&) = delete;
    ChaChaPoly& operator=(const ChaChaPoly&) = delete;

    /// out (size bytes) = the cipher text of in; the tag after it goes to tag.
    void seal(std::uint8_t* out, std::uint8_t tag[kAeadTagSize],
              const std::uint8_t nonce[kAeadNonceSize], const std::uint8_t* in, std::size_t size);
    /// out (size bytes) = the plain text of in when the tag checks; false when
    /// it does not, and out then holds zeros.
    bool open(std::uint8_t* out, const std::uint8_t* in, std::size_t size,
              const std::uint8_t tag[kAeadTagSize], const std::uint8_t nonce[kAeadNonceSize]);

private:
    /// The stream's block 0 at the nonce (the one-time key is its first
    /// half); the portable stream goes on at block 1.
    void blockZero(const std::uint8_t nonce[kAeadNonceSize], std::uint8_t block0[64]);

    Variant m_variant;
    std::uint32_t m_key[8];  // the AVX2 variant's key words
    CryptoPP::ChaChaTLS::Encryption m_chacha;
};

}  // namespace tessarn::age
