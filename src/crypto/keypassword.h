// The derivation of a cipher's key and IV from its key password: PBKDF2 over an
// HMAC for the "HMAC-..." algorithm texts, the digest construction of OpenSSL's
// EVP_BytesToKey for "SHA1", "MD5" and "MD2".
#pragma once

#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::crypto {

struct KeyPasswordSettings {
    const Bytes& algorithm;   // KeyPasswordAlgorithm as given
    const Bytes& saltText;    // KeyPasswordSalt as given
    std::int32_t iterations;  // DigestPasswordIterations; -1 picks by the algorithm
};

struct DerivedKey {
    Bytes key;
    Bytes iv;
};

/// Derives keyBytes of key and then ivBytes of IV. Throws EIPCCore for an
/// algorithm text that is not accepted, or for a length the PBKDF2 variant
/// cannot give.
DerivedKey deriveFromKeyPassword(const KeyPasswordSettings& settings, const Bytes& password,
                                 std::size_t keyBytes, std::size_t ivBytes);

}  // namespace tessarn::crypto
