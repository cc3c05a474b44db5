#include "age/poly1305.h"

#include "crypto/secure.h"

#include <cstring>

namespace tessarn::age {
namespace {

using U128 = unsigned __int128;
using Power = Poly1305::Power;

constexpr std::uint64_t kMask44 = (std::uint64_t(1) << 44) - 1;
constexpr std::uint64_t kMask42 = (std::uint64_t(1) << 42) - 1;
constexpr std::uint64_t kBlockBit = std::uint64_t(1) << 40;  // 2^128 in limb 2

std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, 8);
}

Power powerOf(const std::uint64_t limbs[3]) {
    Power p{};
    for (int i = 0; i < 3; ++i) {
        p.r[i] = limbs[i];
        p.r20[i] = limbs[i] * 20;  // 2^132 = 4 * 2^130 = 4 * 5 mod p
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
    const std::uint64_t t0 = load64(m), t1 = load64(m + 8);
    b[0] = t0 & kMask44;
    b[1] = ((t0 >> 44) | (t1 << 20)) & kMask44;
    b[2] = ((t1 >> 24) & kMask42) | kBlockBit;
}

Power times(const Power& a, const Power& b) {
    U128 d[3] = {0, 0, 0};
    multiplyAdd(d, a.r, b);
    std::uint64_t limbs[3];
    carry(d, limbs);
    return powerOf(limbs);
}

}  // namespace

Poly1305::Poly1305(const std::uint8_t key[32]) {
    const std::uint64_t t0 = load64(key), t1 = load64(key + 8);
    const std::uint64_t r[3] = {t0 & 0xffc0fffffffu, ((t0 >> 44) | (t1 << 20)) & 0xfffffc0ffffu,
                                (t1 >> 24) & 0x00ffffffc0fu};
    m_r[0] = powerOf(r);
    m_r[1] = times(m_r[0], m_r[0]);
    m_r[2] = times(m_r[1], m_r[0]);
    m_r[3] = times(m_r[1], m_r[1]);
    m_s[0] = load64(key + 16);
    m_s[1] = load64(key + 24);
}

Poly1305::~Poly1305() {
    crypto::wipe(m_r, sizeof m_r);
    crypto::wipe(m_s, sizeof m_s);
    crypto::wipe(m_h, sizeof m_h);
}

void Poly1305::blocks(const std::uint8_t* m, std::size_t size) {
    std::uint64_t h[3] = {m_h[0], m_h[1], m_h[2]};
    std::uint64_t b[3];
    for (; size >= 64; size -= 64, m += 64) {
        U128 d[3] = {0, 0, 0};
        loadBlock(m, b);
        b[0] += h[0];
        b[1] += h[1];
        b[2] += h[2];
        multiplyAdd(d, b, m_r[3]);
        loadBlock(m + 16, b);
        multiplyAdd(d, b, m_r[2]);
        loadBlock(m + 32, b);
        multiplyAdd(d, b, m_r[1]);
        loadBlock(m + 48, b);
        multiplyAdd(d, b, m_r[0]);
        carry(d, h);
    }
    for (; size >= 16; size -= 16, m += 16) {
        U128 d[3] = {0, 0, 0};
        loadBlock(m, b);
        b[0] += h[0];
        b[1] += h[1];
        b[2] += h[2];
        multiplyAdd(d, b, m_r[0]);
        carry(d, h);
    }
    for (int i = 0; i < 3; ++i) m_h[i] = h[i];
    crypto::wipe(b, sizeof b);
}

void Poly1305::updatePadded(const std::uint8_t* data, std::size_t size) {
    const std::size_t whole = size & ~std::size_t(15);
    blocks(data, whole);
    if (whole == size) return;
    std::uint8_t last[16] = {};
    std::memcpy(last, data + whole, size - whole);
    blocks(last, 16);
    crypto::wipe(last, sizeof last);
}

void Poly1305::finish(std::uint8_t tag[16]) {
    // h carried through twice (the fold of the first round may carry again),
    // then h - p where that is not negative (h < 2p here).
    std::uint64_t h0 = m_h[0], h1 = m_h[1], h2 = m_h[2];
    for (int round = 0; round < 2; ++round) {
        h2 += h1 >> 44;
        h1 &= kMask44;
        h0 += (h2 >> 42) * 5;
        h2 &= kMask42;
        h1 += h0 >> 44;
        h0 &= kMask44;
    }
    std::uint64_t g0 = h0 + 5;
    std::uint64_t g1 = h1 + (g0 >> 44);
    g0 &= kMask44;
    std::uint64_t g2 = h2 + (g1 >> 44) - (std::uint64_t(1) << 42);
    g1 &= kMask44;
    const std::uint64_t useG = (g2 >> 63) - 1;  // all ones when g2 did not go negative
    h0 = (h0 & ~useG) | (g0 & useG);
    h1 = (h1 & ~useG) | (g1 & useG);
    h2 = (h2 & ~useG) | (g2 & useG);
    // h + s mod 2^128, as two 64-bit words.
    const U128 low = U128((h0 | (h1 << 44))) + m_s[0];
    const U128 high =
        U128(((h1 >> 20) | (h2 << 24))) + m_s[1] + static_cast<std::uint64_t>(low >> 64);
    store64(tag, static_cast<std::uint64_t>(low));
    store64(tag + 8, static_cast<std::uint64_t>(high));
}

}  // namespace tessarn::age
