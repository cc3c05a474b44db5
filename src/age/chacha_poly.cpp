/*
 * Seals and opens one message per call, under a key set once and a nonce given each time. Both
 * directions first draw key stream block 0 for the MAC's one-time key, then run cipher and MAC
 * over the data from block 1, and end the tag with the lengths. The portable cipher object is used
 * for block 0 in either variant, so it is always keyed, and its stream position makes calls on one
 * object depend on running one after another.
 */
#include "age/chacha_poly.h"

#include "age/chacha_avx2.h"
#include "age/poly1305.h"
#include "crypto/secure.h"

#include <cryptopp/misc.h>

#include <cstring>

namespace tessarn::age {
namespace {

// Least significant byte first: 0x0102 is stored as 02 01 and six zeros.
void putLength(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The tag's end: the lengths of the associated data (none) and of the
// cipher text.
void finishTag(Poly1305& mac, std::size_t size, std::uint8_t tag[kAeadTagSize]) {
    std::uint8_t lengths[16];
    putLength(lengths, 0);
    putLength(lengths + 8, size);
    mac.updatePadded(lengths, sizeof lengths);
    mac.finish(tag);
}

}  // namespace

bool ChaChaPoly::runs(Variant variant) noexcept {
    return variant == Variant::Portable || detail::chachaAvx2Runs();
}

ChaChaPoly::Variant ChaChaPoly::fastest() noexcept {
    return runs(Variant::Avx2) ? Variant::Avx2 : Variant::Portable;
}

ChaChaPoly::ChaChaPoly(const std::uint8_t key[kAeadKeySize], Variant variant)
    : m_variant(runs(variant) ? variant : Variant::Portable) {
    for (int i = 0; i < 8; ++i) std::memcpy(&m_key[i], key + 4 * i, 4);
    const std::uint8_t zeroNonce[kAeadNonceSize] = {};
    m_chacha.SetKeyWithIV(key, kAeadKeySize, zeroNonce, sizeof zeroNonce);
}

ChaChaPoly::~ChaChaPoly() {
    crypto::wipe(m_key, sizeof m_key);
}

void ChaChaPoly::blockZero(const std::uint8_t nonce[kAeadNonceSize], std::uint8_t block0[64]) {
    std::memset(block0, 0, 64);
    // Sets the stream back to block 0 for this nonce. Taking exactly 64 bytes then leaves it at
    // block 1, where seal() and open() go on.
    m_chacha.Resynchronize(nonce, kAeadNonceSize);
    m_chacha.ProcessString(block0, 64);
}

void ChaChaPoly::seal(std::uint8_t* out, std::uint8_t tag[kAeadTagSize],
                      const std::uint8_t nonce[kAeadNonceSize], const std::uint8_t* in,
                      std::size_t size) {
    std::uint8_t block0[64];
    blockZero(nonce, block0);
    Poly1305 mac(block0);
    crypto::wipe(block0, sizeof block0);
    if (m_variant == Variant::Avx2) {
        detail::chachaAvx2(m_key, nonce, 1, out, in, size, &mac, true);
    } else {
        m_chacha.ProcessData(out, in, size);
        mac.updatePadded(out, size);
    }
    finishTag(mac, size, tag);
}

bool ChaChaPoly::open(std::uint8_t* out, const std::uint8_t* in, std::size_t size,
                      const std::uint8_t tag[kAeadTagSize],
                      const std::uint8_t nonce[kAeadNonceSize]) {
    std::uint8_t block0[64];
    blockZero(nonce, block0);
    Poly1305 mac(block0);
    crypto::wipe(block0, sizeof block0);
    if (m_variant == Variant::Avx2) {
        detail::chachaAvx2(m_key, nonce, 1, out, in, size, &mac, false);
    } else {
        // The MAC goes first because `out` may be `in`, and decrypting would destroy the cipher
        // text it needs.
        mac.updatePadded(in, size);
        m_chacha.ProcessData(out, in, size);
    }
    std::uint8_t expected[kAeadTagSize];
    finishTag(mac, size, expected);
    // The comparison takes the same time wherever the tags differ. Plain text is already in `out`
    // by now, so a failed check has to clear it.
    if (CryptoPP::VerifyBufsEqual(expected, tag, kAeadTagSize)) return true;
    crypto::wipe(out, size);
    return false;
}

}  // namespace tessarn::age
