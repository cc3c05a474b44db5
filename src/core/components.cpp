#include "core/components.h"

namespace tessarn::core {
namespace {

// The design-time salt of keyPbkdf; every derivation sets its own salt, so
// this text never enters a result.
constexpr const char16_t* kPbkdfDesignSalt = u"Tessarn design-time salt #49; never used: 0x1F2E!";
// The design-time seed of the wipe generator.
constexpr const char16_t* kEzRandSeed = u"\"wipe$seed\"\u00e4\u00f6\u00fctessarn2026k7q9x3m8v4z1b";

}  // namespace

Components::Components() {
    keyedHash.setAlgorithm(crypto::haHMACSHA512);
    substitutionHash.setAlgorithm(crypto::haSHA3_256);
    subKeyHash.setAlgorithm(crypto::haSHA3_384);
    keyPbkdf.setAlgorithm(crypto::pbHMACSHA512);
    keyPbkdf.setKeyLength(2096);
    keyPbkdf.setSalt(kPbkdfDesignSalt);
    profilePbkdf.setAlgorithm(crypto::pbHMACSHA512);
    AES.useFiller(m_aesFiller);
    Twofish.useFiller(m_twofishFiller);
    Blowfish.useFiller(m_blowfishFiller);
    CAST.useFiller(m_castFiller);
    for (crypto::TipcCipher* c :
         {static_cast<crypto::TipcCipher*>(&AES), static_cast<crypto::TipcCipher*>(&Twofish),
          static_cast<crypto::TipcCipher*>(&Blowfish), static_cast<crypto::TipcCipher*>(&CAST)}) {
        c->setPaddingMode(crypto::pmISO10126);
        c->setUseHex(true);
    }
    wipeRandom.setMin(9999);
    wipeRandom.setMax(999999999);
    wipeRandom.setRandBytesLength(65536);
    wipeRandom.setSeed(kEzRandSeed);
}

}  // namespace tessarn::core
