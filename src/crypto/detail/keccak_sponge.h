// The SHA-3 digests (FIPS 202) and the original Keccak digests they came from,
// as one sponge on a Keccak-f[1600] permutation (keccak_permute.h). They
// differ only in the byte that starts the padding.
#pragma once

#include "crypto/detail/keccak_permute.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::crypto::detail {

class KeccakSponge {
public:
    /// The padding's first byte: FIPS 202's SHA3-* append the bits 01 to the
    /// message, the original Keccak-* nothing.
    static constexpr std::uint8_t kSha3Padding = 0x06;
    static constexpr std::uint8_t kKeccakPadding = 0x01;

    /// A digest of digestBytes (28, 32, 48 or 64: capacity twice the digest),
    /// on the fastest permutation this processor runs unless told another.
    KeccakSponge(std::size_t digestBytes, std::uint8_t padding,
                 const KeccakImplementation& permutation = keccakVariants().fastest()) noexcept
        : m_digestBytes(digestBytes),
          m_rate(200 - 2 * digestBytes),
          m_padding(padding),
          m_permutation(&permutation) {}

    std::size_t size() const noexcept { return m_digestBytes; }
    KeccakVariant variant() const noexcept { return m_permutation->variant; }
    /// Writes size() bytes of the message's digest to out.
    void digest(const std::uint8_t* message, std::size_t messageSize, std::uint8_t* out) const;

private:
    std::size_t m_digestBytes, m_rate;
    std::uint8_t m_padding;
    const KeccakImplementation* m_permutation;
};

}  // namespace tessarn::crypto::detail
