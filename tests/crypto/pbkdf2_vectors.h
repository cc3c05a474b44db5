// What the tests of the PBKDF2 core share: the published vectors, the
// reference derivation by Crypto++'s generic PBKDF2, and the comparison with
// it over passwords, salts and outputs around a digest's block.
#pragma once

// Makes Crypto++ declare the namespace CryptoPP::Weak, through which reference() names MD5. It
// must stand before the first inclusion of md5.h, so a source file that includes md5.h itself has
// to do so after this header or define the macro too.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/hex.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/md5.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <string>

namespace pbkdf2_vectors {

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Digest;
using tc::detail::Pbkdf2Threading;

inline std::string hexOf(const Bytes& b) {
    return tc::toStdString(tc::hexEncode(b));
}

// Byte i is seed + 31 * i modulo 256: seed 7 gives 7, 38, 69, and at i = 9 the sum 286 wraps to
// 30. As 31 is odd, all 256 values appear before the pattern repeats, so swapped or dropped bytes
// show in the result.
inline Bytes patterned(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + 31 * i);
    return b;
}

// Password and salt are std::string so that a zero byte inside them counts, as in Rfc6070_6, where
// the length is given explicitly. The output size is implied by the key, two digits to a byte: the
// 50 digits of Rfc6070_5 are 25 bytes, more than one SHA-1 digest.
struct KnownAnswer {
    const char* name;
    Digest digest;
    std::string password, salt;
    int iterations;
    std::string key;
};

// HMAC-SHA1: RFC 6070 section 2 (cases 1, 2, 3, 5 and 6; case 4 runs 16777216 iterations).
// HMAC-SHA256: RFC 7914 section 11 (the case with 1 iteration).
// HMAC-SHA512: the RFC 6070 inputs with HMAC-SHA512, as published in the widely used
// PBKDF2-HMAC-SHA512 vector set (they agree with OpenSSL's PBKDF2).
inline const KnownAnswer kPublished[] = {
    KnownAnswer{"Rfc6070_1", Digest::SHA1, "password", "salt", 1,
                "0C60C80F961F0E71F3A9B524AF6012062FE037A6"},
    KnownAnswer{"Rfc6070_2", Digest::SHA1, "password", "salt", 2,
                "EA6C014DC72D6F8CCD1ED92ACE1D41F0D8DE8957"},
    KnownAnswer{"Rfc6070_3", Digest::SHA1, "password", "salt", 4096,
                "4B007901B765489ABEAD49D926F721D065A429C1"},
    KnownAnswer{"Rfc6070_5", Digest::SHA1, "passwordPASSWORDpassword",
                "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
                "3D2EEC4FE41C849B80C8D83662C0E44A8B291A964CF2F07038"},
    KnownAnswer{"Rfc6070_6", Digest::SHA1, std::string("pass\0word", 9), std::string("sa\0lt", 5),
                4096, "56FA6AA75548099DCC37D7F03425E0C3"},
    KnownAnswer{"Rfc7914_1", Digest::SHA256, "passwd", "salt", 1,
                "55AC046E56E3089FEC1691C22544B605F94185216DDE0465E68B9D57C20DACBC"
                "49CA9CCCF179B645991664B39D77EF317C71B845B1E30BD509112041D3A19783"},
    KnownAnswer{"Sha512_1", Digest::SHA512, "password", "salt", 1,
                "867F70CF1ADE02CFF3752599A3A53DC4AF34C7A669815AE5D513554E1C8CF252"
                "C02D470A285A0501BAD999BFE943C08F050235D7D68B1DA55E63F73B60A57FCE"},
    KnownAnswer{"Sha512_2", Digest::SHA512, "password", "salt", 2,
                "E1D9C16AA681708A45F5C7C4E215CEB66E011A2E9F0040713F18AEFDB866D53C"
                "F76CAB2868A39B9F7840EDCE4FEF5A82BE67335C77A6068E04112754F27CCF4E"},
    KnownAnswer{"Sha512_4096", Digest::SHA512, "password", "salt", 4096,
                "D197B1B33DB0143E018B12F3D1D1479E6CDEBDCC97C5C0F87F6902E072F457B5"
                "143F30602641B3D55CD335988CB36B84376060ECD532E039B742A239434AF2D5"}};

template <class H>
Bytes reference(const Bytes& pw, const Bytes& salt, unsigned iterations, std::size_t n) {
    Bytes out(n);
    // The 0 after the length is Crypto++'s purpose byte, which this derivation does not use.
    CryptoPP::PKCS5_PBKDF2_HMAC<H>().DeriveKey(out.data(), n, 0, pw.data(), pw.size(), salt.data(),
                                               salt.size(), iterations);
    return out;
}

// Maps the run-time digest to the Crypto++ class for the template above. There is no default, so a
// compiler can warn when Digest gains a value that has no case.
inline Bytes reference(Digest d, const Bytes& pw, const Bytes& salt, unsigned iterations,
                       std::size_t n) {
    switch (d) {
        case Digest::SHA1:
            return reference<CryptoPP::SHA1>(pw, salt, iterations, n);
        case Digest::SHA224:
            return reference<CryptoPP::SHA224>(pw, salt, iterations, n);
        case Digest::SHA256:
            return reference<CryptoPP::SHA256>(pw, salt, iterations, n);
        case Digest::SHA384:
            return reference<CryptoPP::SHA384>(pw, salt, iterations, n);
        case Digest::SHA512:
            return reference<CryptoPP::SHA512>(pw, salt, iterations, n);
        case Digest::MD5:
            return reference<CryptoPP::Weak::MD5>(pw, salt, iterations, n);
        case Digest::RIPEMD160:
            return reference<CryptoPP::RIPEMD160>(pw, salt, iterations, n);
    }
    // Reached only for a value without a case. The empty result cannot equal a derived key of one
    // byte or more, so the comparison fails instead of passing unnoticed.
    return {};
}

// blockBytes is the HMAC block and is listed because it does not follow from the digest size:
// SHA384 gives 48 bytes from blocks of 128, SHA256 gives 32 from blocks of 64.
struct DigestCase {
    const char* name;
    Digest digest;
    std::size_t blockBytes;
};

inline const DigestCase kDigestCases[] = {
    DigestCase{"SHA1", Digest::SHA1, 64},          DigestCase{"SHA224", Digest::SHA224, 64},
    DigestCase{"SHA256", Digest::SHA256, 64},      DigestCase{"SHA384", Digest::SHA384, 128},
    DigestCase{"SHA512", Digest::SHA512, 128},     DigestCase{"MD5", Digest::MD5, 64},
    DigestCase{"RIPEMD160", Digest::RIPEMD160, 64}};

// Passwords around the HMAC block (a longer one is hashed first), salts that
// make U_1 span one or two blocks, outputs around the digest size.
inline void expectEqualsGenericPbkdf2(const DigestCase& c, const tc::Pbkdf2Core& core) {
    // The names bind by position, so they rely on the order of the fields in DigestCase.
    const auto [name, digest, block] = c;
    const std::size_t d = tc::digestSize(digest);
    // For SHA1 these are 1, 19, 20, 21 and 60 bytes: a cut first output block, a whole one, a
    // second block of which one byte is used, and three whole blocks.
    const std::size_t outputs[] = {1, d - 1, d, d + 1, 3 * d};
    for (std::size_t pwLen :
         {std::size_t{0}, std::size_t{3}, block - 1, block, block + 1, std::size_t{300}})
        for (std::size_t saltLen : {std::size_t{0}, std::size_t{16}, block - 9, block + 5})
            for (unsigned iterations : {1u, 2u})
                for (std::size_t n : outputs) {
                    // A salt of block - 9 is shorter than a block and still takes two: for SHA256
                    // that is 55 bytes, 4 for the block counter and at least 9 of padding, 68 in
                    // all against 64. The different seeds keep password and salt from being equal
                    // at the same length.
                    const Bytes pw = patterned(pwLen, 7), salt = patterned(saltLen, 99);
                    ASSERT_EQ(core.derive(digest, pw, salt, iterations, n),
                              reference(digest, pw, salt, iterations, n))
                        << name << " pw " << pwLen << " salt " << saltLen << " c " << iterations
                        << " n " << n;
                }
    // The higher iteration count runs on ten combinations only, two passwords by five output
    // lengths, against 240 above. ASSERT leaves just this function, so a caller that goes through
    // several digests carries on with the next.
    for (std::size_t pwLen : {std::size_t{8}, block + 1})
        for (std::size_t n : outputs) {
            const Bytes pw = patterned(pwLen, 1), salt = patterned(16, 2);
            ASSERT_EQ(core.derive(digest, pw, salt, 1000, n), reference(digest, pw, salt, 1000, n))
                << name << " pw " << pwLen << " n " << n;
        }
}

}  // namespace pbkdf2_vectors
