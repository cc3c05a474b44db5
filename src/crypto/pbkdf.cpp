// Validates the settings of a password-based key derivation, runs it and keeps the result for
// reading as raw or hex text. CreateKey carries the flow: it checks password, key length and
// digest, hands the work to the local PBKDF1 loop or the shared PBKDF2 core, and stores the key
// once that has succeeded. The PBKDF1 helpers rely on those checks having passed. The macro must
// precede the Crypto++ headers, which keep MD2 and MD5 in the Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/pbkdf.h"

#include "i18n/translate.h"

#include "crypto/hex.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/md2.h>
#include <cryptopp/md5.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <memory>
#include <new>

namespace tessarn::crypto {
namespace {

bool g_zeroMemory = false;  // ZeroMemory of the class, shared by every TipcPBKDF

constexpr int kNoPassword = 116;
constexpr int kInvalidKeyLength = 108;
constexpr int kInvalidHash = 118;
// A key may be at most this many digests long.
constexpr std::size_t kMaxBlocks = 29;

bool isPbkdf1Digest(int a) noexcept {
    return a == pbSHA1 || a == pbMD5 || a == pbMD2;
}

// The HMAC digests of PBKDF2, in the order of the Algorithm values.
bool pbkdf2Digest(int a, Digest& digest) noexcept {
    static constexpr Digest kDigests[] = {Digest::SHA1,     Digest::SHA224, Digest::SHA256,
                                          Digest::SHA384,   Digest::SHA512, Digest::MD5,
                                          Digest::RIPEMD160};
    if (a < pbHMACSHA1 || a > pbHMACRIPEMD160) return false;
    // The value itself is the index, so the table and the enum must change together, with
    // pbHMACSHA1 at 0.
    digest = kDigests[a];
    return true;
}

// Any value other than pbSHA1 and pbMD5 yields MD2, so isPbkdf1Digest must have accepted it first.
std::unique_ptr<CryptoPP::HashTransformation> pbkdf1Hash(int a) {
    switch (a) {
        case pbSHA1:
            return std::make_unique<CryptoPP::SHA1>();
        case pbMD5:
            return std::make_unique<CryptoPP::Weak::MD5>();
        default:
            return std::make_unique<CryptoPP::Weak::MD2>();
    }
}

// RFC 8018 section 5.1: T_1 = Hash(P || S), T_i = Hash(T_{i-1}), DK = the first bytes of T_c.
void pbkdf1(int algorithm, const Bytes& password, const Bytes& salt, std::int32_t iterations,
            Bytes& key) {
    const auto hash = pbkdf1Hash(algorithm);
    Bytes t(hash->DigestSize());
    hash->Update(password.data(), password.size());
    if (!salt.empty()) hash->Update(salt.data(), salt.size());
    hash->Final(t.data());
    // The hash of password and salt was the first iteration: a count of 3 leaves two passes here.
    for (std::int32_t i = 1; i < iterations; ++i)
        hash->CalculateDigest(t.data(), t.data(), t.size());
    // A key longer than the digest would read past t; the limits in CreateKey, 128 and 160 bits,
    // match digests of 16 and 20 bytes.
    std::copy_n(t.begin(), key.size(), key.begin());
}

}  // namespace

TipcPBKDF::TipcPBKDF() try : TipcComponent("TipcPBKDF", g_zeroMemory) {
    addBooleanSetting("EncodeKey", m_encodeKey);
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcPBKDF");
}

Text TipcPBKDF::Key() const {
    return toText(m_encodeKey ? hexEncode(m_key) : m_key);
}

void TipcPBKDF::CreateKey() {
    if (m_password.empty()) fail(kNoPassword, i18n::tr("crypto", "No password specified."));
    // 0 and -8 leave no remainder either, hence the separate lower bound.
    if (m_keyLength < 1 || m_keyLength % 8 != 0)
        fail(kInvalidKeyLength,
             i18n::tr("crypto", "Invalid key length, the value must be divisible by 8."));
    const std::size_t keyBytes = static_cast<std::size_t>(m_keyLength) / 8;
    // Any Version other than vPBKDF1 is taken as PBKDF2.
    const bool v1 = m_version == vPBKDF1;
    Digest digest = Digest::SHA1;
    if (v1) {
        if (!isPbkdf1Digest(m_algorithm))
            fail(kInvalidHash, i18n::tr("crypto", "Invalid hash algorithm for PBKDF1."));
        if (m_algorithm != pbSHA1 && m_keyLength > 128)
            fail(kInvalidKeyLength,
                 i18n::tr("crypto", "Invalid key length, the maximum value is 128."));
        if (m_algorithm == pbSHA1 && m_keyLength > 160)
            fail(kInvalidKeyLength,
                 i18n::tr("crypto", "Invalid key length, the maximum value is 160."));
    } else {
        if (!pbkdf2Digest(m_algorithm, digest))
            fail(kInvalidHash, i18n::tr("crypto", "Invalid hash algorithm for PBKDF2."));
        // With the 20-byte SHA-1 digest the limit is 580 bytes, a key length of 4640 bits; 4648 is
        // refused.
        if (keyBytes > kMaxBlocks * digestSize(digest))
            fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }

    // Into a new buffer first: a derivation that fails or is cancelled leaves the old key.
    try {
        Bytes key(keyBytes, 0);
        // Below 1 the buffer keeps its zeros, as the PBKDF2 core would give; pbkdf1 alone would
        // still hash once.
        if (m_iterations >= 1) {
            if (v1)
                pbkdf1(m_algorithm, m_password, m_salt, m_iterations, key);
            else
                pbkdf2Hmac(digest, m_password.data(), m_password.size(), m_salt.data(),
                           m_salt.size(), m_iterations, key.data(), key.size());
        }
        // The old key moves into the local buffer, whose allocator wipes it on release.
        m_key.swap(key);
    } catch (const std::bad_alloc&) {
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }
}

// Only password, salt and key are cleared; the other settings stay, and CreateKey refuses to run
// until a password is set again.
void TipcPBKDF::Reset() {
    wipe(m_password);
    wipe(m_salt);
    wipe(m_key);
}

}  // namespace tessarn::crypto
