// Poly1305's arithmetic modulo 2^130 - 5, inline for the loops that run it:
// numbers in three limbs of 44, 44 and 42 bits, four blocks to a reduction
// (the accumulator and the first block times r^4, the next three times r^3,
// r^2 and r), so that a group's multiplications do not wait for each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessarn::age::poly1305 {

using U128 = unsigned __int128;

inline constexpr std::uint64_t kMask44 = (std::uint64_t(1) << 44) - 1;
inline constexpr std::uint64_t kMask42 = (std::uint64_t(1) << 42) - 1;
inline constexpr std::uint64_t kBlockBit = std::uint64_t(1) << 40;  // 2^128 in limb 2

/// A power of r, with 20 times limbs 1 and 2 for the products that wrap past
/// 2^130 (2^132 = 4 * 2^130 = 4 * 5 mod p).
struct Power {
    std::uint64_t r[3];
    std::uint64_t r20[3];
};

inline Power powerOf(const std::uint64_t limbs[3]) {
    Power p{};
    for (int i = 0; i < 3; ++i) {
        p.r[i] = limbs[i];
        p.r20[i] = limbs[i] * 20;
    }
    return p;
}

// d += h * p, unreduced: each limb of d stays far below 2^128 for the sum of
// four such products.
inline void multiplyAdd(U128 d[3], const std::uint64_t h[3], const Power& p) {
    d[0] += U128(h[0]) * p.r[0] + U128(h[1]) * p.r20[2] + U128(h[2]) * p.r20[1];
    d[1] += U128(h[0]) * p.r[1] + U128(h[1]) * p.r[0] + U128(h[2]) * p.r20[2];
    d[2] += U128(h[0]) * p.r[2] + U128(h[1]) * p.r[1] + U128(h[2]) * p.r[0];
}

// The limbs of d carried into h: 44, 44 and 42 bits, the carry out of the
// top folded back in times 5; limb 1 may hold a few bits more.
inline void carry(const U128 d[3], std::uint64_t h[3]) {
    const U128 d1 = d[1] + static_cast<std::uint64_t>(d[0] >> 44);
    const U128 d2 = d[2] + static_cast<std::uint64_t>(d1 >> 44);
    std::uint64_t h0 = static_cast<std::uint64_t>(d[0]) & kMask44;
    const std::uint64_t h1 = static_cast<std::uint64_t>(d1) & kMask44;
    h[2] = static_cast<std::uint64_t>(d2) & kMask42;
    h0 += static_cast<std::uint64_t>(d2 >> 42) * 5;
    h[0] = h0 & kMask44;
    h[1] = h1 + (h0 >> 44);
}

inline void loadBlock(const std::uint8_t* m, std::uint64_t b[3]) {
    std::uint64_t t0, t1;
    std::memcpy(&t0, m, 8);
    std::memcpy(&t1, m + 8, 8);
    b[0] = t0 & kMask44;
    b[1] = ((t0 >> 44) | (t1 << 20)) & kMask44;
    b[2] = ((t1 >> 24) & kMask42) | kBlockBit;
}

/// h = (h + m0) r^4 + m1 r^3 + m2 r^2 + m3 r, for the 64 bytes at m; powers
/// holds r, r^2, r^3, r^4.
// Inlined into the loops that run it beside other work.
__attribute__((always_inline)) inline void fourBlocks(std::uint64_t h[3], const Power powers[4], const std::uint8_t* m) {
    U128 d[3] = {0, 0, 0};
    std::uint64_t b[3];
    loadBlock(m, b);
    b[0] += h[0];
    b[1] += h[1];
    b[2] += h[2];
    multiplyAdd(d, b, powers[3]);
    loadBlock(m + 16, b);
    multiplyAdd(d, b, powers[2]);
    loadBlock(m + 32, b);
    multiplyAdd(d, b, powers[1]);
    loadBlock(m + 48, b);
    multiplyAdd(d, b, powers[0]);
    carry(d, h);
}

/// h = (h + m) r for the 16 bytes at m.
inline void oneBlock(std::uint64_t h[3], const Power& r, const std::uint8_t* m) {
    U128 d[3] = {0, 0, 0};
    std::uint64_t b[3];
    loadBlock(m, b);
    b[0] += h[0];
    b[1] += h[1];
    b[2] += h[2];
    multiplyAdd(d, b, r);
    carry(d, h);
}

}  // namespace tessarn::age::poly1305
