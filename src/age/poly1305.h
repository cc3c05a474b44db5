// Poly1305 as ChaCha20-Poly1305 feeds it: whole 16-byte blocks, a short last
// block of a part padded with zeros (the arithmetic: poly1305_math.h).
#pragma once

#include "age/poly1305_math.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::age {

class Poly1305 {
public:
    /// The one-time key: r (clamped) and s, 32 bytes.
    explicit Poly1305(const std::uint8_t key[32]);
    ~Poly1305();
    Poly1305(const Poly1305&) = delete;
    Poly1305& operator=(const Poly1305&) = delete;

    /// One part of the MAC's input, its last block padded with zeros to 16
    /// bytes (the AEAD's pad16).
    void updatePadded(const std::uint8_t* data, std::size_t size);
    /// The tag of all parts so far.
    void finish(std::uint8_t tag[16]);

    /// The accumulator and r, r^2, r^3, r^4, for a loop that runs the MAC's
    /// blocks beside other work (poly1305::fourBlocks) and hands the
    /// accumulator back.
    std::uint64_t* accumulator() { return m_h; }
    const poly1305::Power* powers() const { return m_r; }

private:
    void blocks(const std::uint8_t* data, std::size_t size);

    poly1305::Power m_r[4];  // r, r^2, r^3, r^4
    std::uint64_t m_s[2];
    std::uint64_t m_h[3] = {0, 0, 0};
};

}  // namespace tessarn::age
