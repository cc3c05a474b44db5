/*
 * Computes the Poly1305 tag of a message given in parts. The constructor turns the key into four
 * powers of r and the two words of s; updatePadded runs the parts through the accumulator m_h, and
 * finish reduces a copy of it and adds s. The parts must come in the MAC's order, since each block
 * is multiplied into what came before.
 */
#include "age/poly1305.h"

#include "crypto/secure.h"

#include <cstring>

namespace tessarn::age {
namespace {

using namespace poly1305;

// Host byte order, which the limb split takes to be little-endian; memcpy allows any alignment.
std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, 8);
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
    // These masks cut r into limbs of 44, 44 and 42 bits and clamp it in the same step.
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
    // Same result as four oneBlock calls, so the grouping never changes the tag.
    for (; size >= 64; size -= 64, m += 64) fourBlocks(h, m_r, m);
    for (; size >= 16; size -= 16, m += 16) oneBlock(h, m_r[0], m);
    for (int i = 0; i < 3; ++i) m_h[i] = h[i];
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
    // g = h + 5 - 2^130, which is h - p. For h = p the carries run through to g2 = 0, so g is
    // taken and the result is 0; for a smaller h, g2 wraps and its top bit is set. Choosing by
    // mask avoids a branch on secret data.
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
    // The carry out of the low word goes in here; the one out of this word is dropped, as the sum
    // is mod 2^128.
    const U128 high =
        U128(((h1 >> 20) | (h2 << 24))) + m_s[1] + static_cast<std::uint64_t>(low >> 64);
    store64(tag, static_cast<std::uint64_t>(low));
    store64(tag + 8, static_cast<std::uint64_t>(high));
}

}  // namespace tessarn::age
