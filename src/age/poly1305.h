// Poly1305 as ChaCha20-Poly1305 feeds it: whole 16-byte blocks, a short last
// block of a part padded with zeros. Four blocks share one reduction (the
// accumulator times r^4, the next three times r^3, r^2 and r), so that the
// multiplications of a group do not wait for each other.
#pragma once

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

    /// A power of r in three limbs of 44, 44 and 42 bits, with 20 times
    /// limbs 1 and 2 for the products that wrap past 2^130.
    struct Power {
        std::uint64_t r[3];
        std::uint64_t r20[3];
    };

private:
    void blocks(const std::uint8_t* data, std::size_t size);

    Power m_r[4];  // r, r^2, r^3, r^4
    std::uint64_t m_s[2];
    std::uint64_t m_h[3] = {0, 0, 0};
};

}  // namespace tessarn::age
