// ChaCha20-Poly1305 as RFC 8439 defines it, without associated data, for the
// payload's chunks: Crypto++'s ChaCha20 (with its SIMD rounds) for the key
// stream and the one-time key, and the Poly1305 beside it.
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
    explicit ChaChaPoly(const std::uint8_t key[kAeadKeySize]);

    /// out (size bytes) = the cipher text of in; the tag after it goes to tag.
    void seal(std::uint8_t* out, std::uint8_t tag[kAeadTagSize],
              const std::uint8_t nonce[kAeadNonceSize], const std::uint8_t* in, std::size_t size);
    /// out (size bytes) = the plain text of in when the tag checks; false, and
    /// nothing written to out, when it does not.
    bool open(std::uint8_t* out, const std::uint8_t* in, std::size_t size,
              const std::uint8_t tag[kAeadTagSize], const std::uint8_t nonce[kAeadNonceSize]);

private:
    /// Starts the key stream at the nonce's block 0 and takes that block
    /// (the one-time key is its first half); the stream goes on at block 1.
    void startStream(const std::uint8_t nonce[kAeadNonceSize], std::uint8_t block0[64]);

    CryptoPP::ChaChaTLS::Encryption m_chacha;
};

}  // namespace tessarn::age
