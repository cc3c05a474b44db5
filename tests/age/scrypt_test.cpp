// The format's scrypt against Crypto++'s, byte for byte: passphrases shorter
// and longer than HMAC's block, salts empty and long, keys shorter and longer
// than one PBKDF2 block, work factors from the smallest to the format's own.
#include "age/scrypt.h"
#include "age/age.h"

#include <cryptopp/scrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes theirs(const std::string& passphrase, const std::string& salt, int workFactor,
             std::size_t size) {
    Bytes key(size);
    CryptoPP::Scrypt().DeriveKey(
        key.data(), key.size(), reinterpret_cast<const std::uint8_t*>(passphrase.data()),
        passphrase.size(), reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size(),
        CryptoPP::word64(1) << workFactor, 8, 1);
    return key;
}

TEST(Scrypt, MatchesCryptoPP) {
    const struct {
        std::string passphrase;
        std::string salt;
        int workFactor;
        std::size_t size;
    } cases[] = {
        {"", "", 1, 32},
        {"p", "age-encryption.org/v1/scrypt salt", 2, 32},
        {std::string(100, 'k'), std::string(300, 's'), 4, 64},
        {"pleaseletmein", "SodiumChloride", 10, 33},
        {"pleaseletmein", "SodiumChloride", tessarn::age::kDefaultWorkFactor, 32},
    };
    for (const auto& c : cases) {
        Bytes ours(c.size);
        tessarn::age::scryptR8(
            ours.data(), ours.size(), reinterpret_cast<const std::uint8_t*>(c.passphrase.data()),
            c.passphrase.size(), reinterpret_cast<const std::uint8_t*>(c.salt.data()),
            c.salt.size(), c.workFactor);
        EXPECT_EQ(ours, theirs(c.passphrase, c.salt, c.workFactor, c.size))
            << c.passphrase.size() << " " << c.workFactor;
    }
}

}  // namespace
