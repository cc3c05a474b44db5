#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// Straightforward PBKDF2 on Crypto++; the optimised core replaces this file.
#include "crypto/pbkdf2core.h"

#include <cryptopp/md5.h>
#include <cryptopp/hmac.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <algorithm>

namespace tessarn::crypto {
namespace {

template <class H>
void derive(const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt, std::size_t sn,
            std::int64_t iterations, std::uint8_t* out, std::size_t outn) {
    CryptoPP::PKCS5_PBKDF2_HMAC<H> kdf;
    kdf.DeriveKey(out, outn, 0, pw, pwn, salt, sn, static_cast<unsigned int>(iterations));
}

}  // namespace

std::size_t digestSize(Digest d) noexcept {
    switch (d) {
        case Digest::SHA1: return 20;
        case Digest::SHA224: return 28;
        case Digest::SHA256: return 32;
        case Digest::SHA384: return 48;
        case Digest::SHA512: return 64;
        case Digest::MD5: return 16;
        case Digest::RIPEMD160: return 20;
    }
    return 0;
}

void pbkdf2Hmac(Digest d, const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt,
                std::size_t sn, std::int64_t iterations, std::uint8_t* out, std::size_t outn) {
    if (iterations < 1) {
        std::fill(out, out + outn, 0);
        return;
    }
    switch (d) {
        case Digest::SHA1: return derive<CryptoPP::SHA1>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::SHA224: return derive<CryptoPP::SHA224>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::SHA256: return derive<CryptoPP::SHA256>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::SHA384: return derive<CryptoPP::SHA384>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::SHA512: return derive<CryptoPP::SHA512>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::MD5: return derive<CryptoPP::Weak::MD5>(pw, pwn, salt, sn, iterations, out, outn);
        case Digest::RIPEMD160: return derive<CryptoPP::RIPEMD160>(pw, pwn, salt, sn, iterations, out, outn);
    }
}

}  // namespace tessarn::crypto
