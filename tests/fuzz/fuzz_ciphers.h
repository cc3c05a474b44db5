// The four cipher classes by number, for the targets that fuzz them all.
#pragma once

#include "crypto/cipher.h"

#include <memory>

namespace tessarn::fuzz {

/// 0 AES, 1 Twofish, 2 Blowfish, anything else CAST.
inline std::unique_ptr<crypto::TipcCipher> makeCipher(int cls) {
    switch (cls) {
        case 0:
            return std::make_unique<crypto::TipcAES>();
        case 1:
            return std::make_unique<crypto::TipcTwofish>();
        case 2:
            return std::make_unique<crypto::TipcBlowfish>();
        default:
            return std::make_unique<crypto::TipcCAST>();
    }
}

}  // namespace tessarn::fuzz
