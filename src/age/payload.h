// The payload: ChaCha20-Poly1305 over 64 KiB chunks under a key made of the
// file key and a random nonce. Each chunk's nonce is its 11-byte big-endian
// counter and a last byte of 1 for the final chunk, 0 before it, so chunks
// cannot be reordered, dropped or cut off at the end without notice.
#pragma once

#include "age/age.h"

#include "age/chacha_poly.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tessarn::age {

inline constexpr std::size_t kFileKeySize = 16;
inline constexpr std::size_t kPayloadNonceSize = 16;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kSealedChunkSize = kChunkSize + kTagSize;

using FileKey = std::array<std::uint8_t, kFileKeySize>;

/// HKDF-SHA-256 with 32 bytes out.
void hkdfSha256(std::uint8_t out[32], const std::uint8_t* ikm, std::size_t ikmSize,
                const std::uint8_t* salt, std::size_t saltSize, std::string_view info);

/// Seals plain text fed in pieces; the nonce goes out first.
class PayloadSealer {
public:
    PayloadSealer(const FileKey& fileKey, const std::uint8_t nonce[kPayloadNonceSize], Sink& out);
    ~PayloadSealer();
    void update(const std::uint8_t* data, std::size_t size);
    void finish();

private:
    void sealChunk(const std::uint8_t* plain, std::size_t size, bool final);

    Sink& m_out;
    std::optional<ChaChaPoly> m_aead;
    std::array<std::uint8_t, 12> m_nonce{};
    // Fixed buffers, sized once and wiped when released (each chunk overwrites
    // the one before): the chunk being filled and its sealed form.
    Bytes m_plain;
    std::size_t m_filled = 0;
    Bytes m_sealed;
};

/// Opens the payload fed in pieces (nonce first). A chunk is released to
/// the sink once verified; whether it is the final one is known only when
/// more bytes follow it or the input ends, so one sealed chunk is held back.
class PayloadOpener {
public:
    PayloadOpener(const FileKey& fileKey, Sink& out);
    ~PayloadOpener();
    void update(const std::uint8_t* data, std::size_t size);
    void finish();

private:
    void openChunk(const std::uint8_t* sealed, std::size_t size, bool final);

    Sink& m_out;
    FileKey m_fileKey;
    std::optional<ChaChaPoly> m_aead;
    bool m_keyed = false;
    bool m_done = false;
    std::array<std::uint8_t, 12> m_nonce{};
    Bytes m_header;  // the payload's nonce while it arrives
    // Fixed buffers, sized once and wiped when released (each chunk overwrites
    // the one before): the held-back sealed chunk and its plain text.
    Bytes m_sealed;
    std::size_t m_filled = 0;
    Bytes m_plain;
};

}  // namespace tessarn::age
