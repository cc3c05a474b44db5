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
    crypto::TipcHash Prehash1, Prehash2, ipcHash1, ipcHash2, ipcHash3;
    crypto::TipcPBKDF ipcPBKDF, PBKDFBuddy;
    crypto::TipcAES AES;
    crypto::TipcTwofish Twofish;
    crypto::TipcBlowfish Blowfish;
    crypto::TipcCAST CAST;
    crypto::TipcEzRand ipcEzRand;
};

}  // namespace tessarn::core
