#include "age/chacha_poly.h"

#include "age/poly1305.h"
#include "crypto/secure.h"

#include <cryptopp/misc.h>

#include <cstring>

namespace tessarn::age {
namespace {

void putLength(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The tag over the cipher text, no associated data, under the one-time key
// (the first 32 bytes of the stream's block 0).
void tagOf(const std::uint8_t oneTimeKey[32], const std::uint8_t* cipherText, std::size_t size,
           std::uint8_t tag[kAeadTagSize]) {
    Poly1305 mac(oneTimeKey);
    mac.updatePadded(cipherText, size);
    std::uint8_t lengths[16];
    putLength(lengths, 0);
    putLength(lengths + 8, size);
    mac.updatePadded(lengths, sizeof lengths);
    mac.finish(tag);
}

}  // namespace

ChaChaPoly::ChaChaPoly(const std::uint8_t key[kAeadKeySize]) {
    const std::uint8_t zeroNonce[kAeadNonceSize] = {};
    m_chacha.SetKeyWithIV(key, kAeadKeySize, zeroNonce, sizeof zeroNonce);
}

void ChaChaPoly::startStream(const std::uint8_t nonce[kAeadNonceSize], std::uint8_t block0[64]) {
    std::memset(block0, 0, 64);
    m_chacha.Resynchronize(nonce, kAeadNonceSize);
    m_chacha.ProcessString(block0, 64);
}

void ChaChaPoly::seal(std::uint8_t* out, std::uint8_t tag[kAeadTagSize],
                      const std::uint8_t nonce[kAeadNonceSize], const std::uint8_t* in,
                      std::size_t size) {
    std::uint8_t block0[64];
    startStream(nonce, block0);
    m_chacha.ProcessData(out, in, size);
    tagOf(block0, out, size, tag);
    crypto::wipe(block0, sizeof block0);
}

bool ChaChaPoly::open(std::uint8_t* out, const std::uint8_t* in, std::size_t size,
                      const std::uint8_t tag[kAeadTagSize],
                      const std::uint8_t nonce[kAeadNonceSize]) {
    std::uint8_t block0[64];
    startStream(nonce, block0);
    std::uint8_t expected[kAeadTagSize];
    tagOf(block0, in, size, expected);
    crypto::wipe(block0, sizeof block0);
    // The plain text is made only of a cipher text that checked out.
    if (!CryptoPP::VerifyBufsEqual(expected, tag, kAeadTagSize)) return false;
    m_chacha.ProcessData(out, in, size);
    return true;
}

}  // namespace tessarn::age
