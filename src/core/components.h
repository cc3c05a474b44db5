// The window's twelve component instances with their design-time settings,
// and the generators of padding filler that their ciphers draw from. One set
// belongs to one window (or to one caller of the core): nothing in it is
// shared with another set, so a cipher text depends only on what was done
// with this set before.
#pragma once

#include "crypto/cipher.h"
#include "crypto/ezrand.h"
#include "crypto/hash.h"
#include "crypto/pbkdf.h"

namespace tessarn::core {

class Components {
public:
    /// The instances as the window creates them.
    Components();
    Components(const Components&) = delete;
    Components& operator=(const Components&) = delete;

private:
    // Declared before the ciphers, which point at them.
    crypto::FillerGenerator m_aesFiller, m_twofishFiller, m_blowfishFiller, m_castFiller;

public:
    // Key derivation: the pre-hashes of the password and the passphrase that
    // salt their PBKDF2 runs, the HMAC of the keyed loop, the SHA3-256 of the
    // substitution loop, the SHA3-384 of the sub-key, and the PBKDF2 of the
    // salts and the final key.
    crypto::TipcHash passwordPreHash, passphrasePreHash, keyedHash, substitutionHash, subKeyHash;
    crypto::TipcPBKDF keyPbkdf;
    // The two keys of a profile file.
    crypto::TipcPBKDF profilePbkdf;
    // The four ciphers of the seven choices.
    crypto::TipcAES AES;
    crypto::TipcTwofish Twofish;
    crypto::TipcBlowfish Blowfish;
    crypto::TipcCAST CAST;
    // The passes that write over a profile file before it is deleted.
    crypto::TipcEzRand wipeRandom;
};

}  // namespace tessarn::core
