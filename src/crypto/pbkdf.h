// TipcPBKDF: password-based key derivation (PBKDF2, and PBKDF1) as hex text.
#pragma once

#include "crypto/component.h"

namespace tessarn::crypto {

// The first seven values index the digest table of PBKDF2 and bound its range check, so a new HMAC
// digest needs a change there too. The last three are accepted with vPBKDF1 only.
enum TipcTPBKDFAlgorithm_ {
    pbHMACSHA1,
    pbHMACSHA224,
    pbHMACSHA256,
    pbHMACSHA384,
    pbHMACSHA512,
    pbHMACMD5,
    pbHMACRIPEMD160,
    pbSHA1,
    pbMD5,
    pbMD2
};
enum TipcTPBKDFVersion_ { vPBKDF1, vPBKDF2 };

// The setters only store; values are checked when CreateKey runs. A changed setting therefore has
// no effect on Key() until CreateKey is called again, and a refused one leaves the earlier key
// readable.
class TipcPBKDF : public TipcComponent {
public:
    TipcPBKDF();

    int Algorithm() const noexcept { return m_algorithm; }
    void setAlgorithm(int algorithm) { m_algorithm = algorithm; }
    std::int32_t Iterations() const noexcept { return m_iterations; }
    void setIterations(std::int32_t n) { m_iterations = n; }
    std::int32_t KeyLength() const noexcept { return m_keyLength; }
    void setKeyLength(std::int32_t bits) { m_keyLength = bits; }
    Text Password() const { return toText(m_password); }
    void setPassword(const Text& text) { m_password = toBytes(text); }
    Text Salt() const { return toText(m_salt); }
    void setSalt(const Text& text) { m_salt = toBytes(text); }
    int Version() const noexcept { return m_version; }
    void setVersion(int version) { m_version = version; }
    /// Hex text with EncodeKey, else the raw key bytes as text.
    Text Key() const;
    // Refers to the member, so its contents change with CreateKey and Reset.
    const Bytes& keyBytes() const noexcept { return m_key; }
    void setPasswordBytes(Bytes bytes) { m_password = std::move(bytes); }
    void setSaltBytes(Bytes bytes) { m_salt = std::move(bytes); }

    void CreateKey();
    void Reset();

private:
    int m_algorithm = pbHMACSHA1;
    std::int32_t m_iterations = 10000;
    // In bits, a multiple of 8: 1024 gives 128 bytes.
    std::int32_t m_keyLength = 1024;
    int m_version = vPBKDF2;
    bool m_encodeKey = false;
    Bytes m_password, m_salt, m_key;
};

}  // namespace tessarn::crypto
