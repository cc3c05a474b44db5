// Drives TipcPBKDF through its setters, CreateKey and the key readers, and checks the outcome
// against published keys, expected failures or a second computation. Most tests go through derive,
// which sets the inputs, runs CreateKey and hands back the key as hex; the inputs must be set
// first, since the key is computed in CreateKey. Two tables feed parameterised tests, one of known
// keys and one of setups that must fail. The macro has to stand before the Crypto++ headers,
// because it opens the namespace CryptoPP::Weak from which the PBKDF1 reference takes MD2 and MD5.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// TipcPBKDF: published PBKDF2 keys through the component, the checks and
// their order, PBKDF1, the key presentation and the lifecycle of the key.
#include "crypto/pbkdf.h"

#include <cryptopp/md2.h>
#include <cryptopp/md5.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <functional>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;
using tc::TipcPBKDF;

namespace {

// The order the window uses: EncodeKey, Iterations, Password, Salt, KeyLength, CreateKey, Key.
Text derive(TipcPBKDF& k, int algorithm, const Text& password, const Text& salt, int iterations,
            int keyLength) {
    // The component keeps its settings and key between calls, so one instance can be used for
    // several derivations. The version is left alone; on a new instance that means PBKDF2.
    k.setAlgorithm(algorithm);
    // Makes Key() return hex, four bits a character, so a 128-bit key reads back as 32 characters.
    k.Config(u"EncodeKey=true");
    k.setIterations(iterations);
    k.setPassword(password);
    k.setSalt(salt);
    k.setKeyLength(keyLength);
    k.CreateKey();
    return k.Key();
}

}  // namespace

struct PublishedKey {
    const char* name;
    int algorithm;
    Text password, salt;
    int iterations;
    // Upper-case hex. Its length also fixes the key length asked for, so a row needs no length
    // field.
    Text key;
};

class PbkdfKnownAnswer : public testing::TestWithParam<PublishedKey> {};

TEST_P(PbkdfKnownAnswer, GivesThePublishedKeyAsHex) {
    const auto& p = GetParam();
    TipcPBKDF k;
    // Four bits per hex character: the 40 characters of Rfc6070_1 ask for 160 bits, the 50 of
    // Rfc6070_5 for 200, which is more than one SHA-1 digest and so needs a second block.
    EXPECT_EQ(derive(k, p.algorithm, p.password, p.salt, p.iterations,
                     static_cast<int>(p.key.size() * 4)),
              p.key);
}

// HMAC-SHA1: RFC 6070 section 2, cases 1, 2, 3 and 5. HMAC-SHA256: RFC 7914
// section 11, first case. HMAC-SHA512: the RFC 6070 inputs with HMAC-SHA512 from
// the widely published PBKDF2-HMAC-SHA512 vector set.
INSTANTIATE_TEST_SUITE_P(
    Published, PbkdfKnownAnswer,
    testing::Values(
        PublishedKey{"Rfc6070_1", tc::pbHMACSHA1, u"password", u"salt", 1,
                     u"0C60C80F961F0E71F3A9B524AF6012062FE037A6"},
        PublishedKey{"Rfc6070_2", tc::pbHMACSHA1, u"password", u"salt", 2,
                     u"EA6C014DC72D6F8CCD1ED92ACE1D41F0D8DE8957"},
        PublishedKey{"Rfc6070_3", tc::pbHMACSHA1, u"password", u"salt", 4096,
                     u"4B007901B765489ABEAD49D926F721D065A429C1"},
        PublishedKey{"Rfc6070_5", tc::pbHMACSHA1, u"passwordPASSWORDpassword",
                     u"saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
                     u"3D2EEC4FE41C849B80C8D83662C0E44A8B291A964CF2F07038"},
        PublishedKey{"Rfc7914_1", tc::pbHMACSHA256, u"passwd", u"salt", 1,
                     u"55AC046E56E3089FEC1691C22544B605F94185216DDE0465E68B9D57C20DACBC"
                     u"49CA9CCCF179B645991664B39D77EF317C71B845B1E30BD509112041D3A19783"},
        PublishedKey{"Sha512_1", tc::pbHMACSHA512, u"password", u"salt", 1,
                     u"867F70CF1ADE02CFF3752599A3A53DC4AF34C7A669815AE5D513554E1C8CF252"
                     u"C02D470A285A0501BAD999BFE943C08F050235D7D68B1DA55E63F73B60A57FCE"},
        PublishedKey{"Sha512_4096", tc::pbHMACSHA512, u"password", u"salt", 4096,
                     u"D197B1B33DB0143E018B12F3D1D1479E6CDEBDCC97C5C0F87F6902E072F457B5"
                     u"143F30602641B3D55CD335988CB36B84376060ECD532E039B742A239434AF2D5"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TipcPBKDF, PasswordAndSaltWithNulBytesByteForm) {
    // RFC 6070 case 6 has NUL bytes inside password and salt: only the byte form carries them.
    TipcPBKDF k;
    k.Config(u"EncodeKey=true");
    k.setIterations(4096);
    // The counts 9 and 5 are needed, as a std::string built from the bare literal would stop at
    // the first NUL.
    k.setPasswordBytes(tc::toBytes(std::string("pass\0word", 9)));
    k.setSaltBytes(tc::toBytes(std::string("sa\0lt", 5)));
    k.setKeyLength(128);
    k.CreateKey();
    EXPECT_EQ(k.Key(), u"56FA6AA75548099DCC37D7F03425E0C3");
}

TEST(TipcPBKDF, Defaults) {
    TipcPBKDF k;
    EXPECT_EQ(k.Algorithm(), tc::pbHMACSHA1);
    EXPECT_EQ(k.Iterations(), 10000);
    EXPECT_EQ(k.KeyLength(), 1024);
    EXPECT_EQ(k.Version(), tc::vPBKDF2);
    // A name alone reads a setting, name=value writes it; this switch reads back as 0 or 1.
    EXPECT_EQ(k.Config(u"EncodeKey"), u"0");
    EXPECT_TRUE(k.Key().empty());
    // The name is matched whatever its case, and yes counts as true.
    k.Config(u"encodekey=yes");
    EXPECT_EQ(k.Config(u"EncodeKey"), u"1");
}

struct CheckCase {
    const char* name;
    // Runs last before CreateKey and spoils an otherwise valid component.
    std::function<void(TipcPBKDF&)> setup;
    int code;
    // The text without the code, as LastError holds it; what() puts the code and a colon in front.
    const char* message;
};

class PbkdfChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(PbkdfChecks, FailWithCodeAndTextAndKeepTheOldKey) {
    TipcPBKDF k;
    // Leaves a good key in place, so that a key cleared or overwritten by the failure would show.
    // It also selects HMAC-SHA512 for the cases that choose no algorithm of their own.
    derive(k, tc::pbHMACSHA512, u"old", u"salt", 2, 128);
    const Text oldKey = k.Key();
    // A valid baseline that differs from the old inputs: without setup CreateKey would succeed
    // with another key, so the failure comes from setup alone.
    k.setPassword(u"password");
    k.setKeyLength(256);
    k.setIterations(1);
    GetParam().setup(k);
    try {
        k.CreateKey();
        // Reached only when CreateKey did not throw; FAIL records that and returns from the test
        // body.
        FAIL() << "no failure";
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, GetParam().code);
        EXPECT_EQ(std::string(e.what()),
                  std::to_string(GetParam().code) + ": " + GetParam().message);
    }
    EXPECT_EQ(k.Key(), oldKey);
    EXPECT_EQ(k.Config(u"LastError"), tc::utf8ToUtf16(GetParam().message));
}

// NulOnlyPassword holds two characters but starts with NUL, where a password text ends, so it
// counts as empty. Algorithm 10 gets the same 118 as a known algorithm that does not fit the
// version.
INSTANTIATE_TEST_SUITE_P(
    Cases, PbkdfChecks,
    testing::Values(CheckCase{"EmptyPassword", [](TipcPBKDF& k) { k.setPassword(u""); }, 116,
                              "No password specified."},
                    CheckCase{"NulOnlyPassword",
                              [](TipcPBKDF& k) { k.setPassword(Text(u"\0x", 2)); }, 116,
                              "No password specified."},
                    CheckCase{"PasswordCheckedBeforeLength",
                              [](TipcPBKDF& k) {
                                  // Two faults at once: code 116 instead of 108 shows which check
                                  // comes first.
                                  k.setPassword(u"");
                                  k.setKeyLength(7);
                              },
                              116, "No password specified."},
                    CheckCase{"LengthZero", [](TipcPBKDF& k) { k.setKeyLength(0); }, 108,
                              "Invalid key length, the value must be divisible by 8."},
                    CheckCase{"LengthSeven", [](TipcPBKDF& k) { k.setKeyLength(7); }, 108,
                              "Invalid key length, the value must be divisible by 8."},
                    CheckCase{"LengthNegative", [](TipcPBKDF& k) { k.setKeyLength(-8); }, 108,
                              "Invalid key length, the value must be divisible by 8."},
                    CheckCase{"Pbkdf1WithHmac",
                              [](TipcPBKDF& k) {
                                  // PBKDF1 takes a plain hash and PBKDF2 an HMAC; each refuses the
                                  // other's kind with 118.
                                  k.setVersion(tc::vPBKDF1);
                                  k.setAlgorithm(tc::pbHMACSHA256);
                              },
                              118, "Invalid hash algorithm for PBKDF1."},
                    CheckCase{"Pbkdf1Md5TooLong",
                              [](TipcPBKDF& k) {
                                  k.setVersion(tc::vPBKDF1);
                                  k.setAlgorithm(tc::pbMD5);
                                  // 136 is divisible by 8, so the failure can only be the upper
                                  // limit: a PBKDF1 key is at most one digest long, 128 bits for
                                  // MD5 and MD2, 160 for SHA-1.
                                  k.setKeyLength(136);
                              },
                              108, "Invalid key length, the maximum value is 128."},
                    CheckCase{"Pbkdf1Md2TooLong",
                              [](TipcPBKDF& k) {
                                  k.setVersion(tc::vPBKDF1);
                                  k.setAlgorithm(tc::pbMD2);
                                  k.setKeyLength(136);
                              },
                              108, "Invalid key length, the maximum value is 128."},
                    CheckCase{"Pbkdf1Sha1TooLong",
                              [](TipcPBKDF& k) {
                                  k.setVersion(tc::vPBKDF1);
                                  k.setAlgorithm(tc::pbSHA1);
                                  k.setKeyLength(168);
                              },
                              108, "Invalid key length, the maximum value is 160."},
                    CheckCase{"Pbkdf2WithSha1", [](TipcPBKDF& k) { k.setAlgorithm(tc::pbSHA1); },
                              118, "Invalid hash algorithm for PBKDF2."},
                    CheckCase{"Pbkdf2WithMd5", [](TipcPBKDF& k) { k.setAlgorithm(tc::pbMD5); }, 118,
                              "Invalid hash algorithm for PBKDF2."},
                    CheckCase{"Pbkdf2WithMd2", [](TipcPBKDF& k) { k.setAlgorithm(tc::pbMD2); }, 118,
                              "Invalid hash algorithm for PBKDF2."},
                    CheckCase{"AlgorithmOutsideTable", [](TipcPBKDF& k) { k.setAlgorithm(10); },
                              118, "Invalid hash algorithm for PBKDF2."},
                    CheckCase{"LongerThan29Sha512Digests",
                              [](TipcPBKDF& k) {
                                  k.setAlgorithm(tc::pbHMACSHA512);
                                  // 29 digests of 512 bits are 14848 bits, and 14856 is the next
                                  // multiple of 8 above that.
                                  k.setKeyLength(14856);
                              },
                              200, "Out of memory."},
                    CheckCase{"LongerThan29Md5Digests",
                              [](TipcPBKDF& k) {
                                  k.setAlgorithm(tc::pbHMACMD5);
                                  // The limit follows the digest size: for MD5 this is 3720 bits,
                                  // one byte over 29 digests.
                                  k.setKeyLength(29 * 128 + 8);
                              },
                              200, "Out of memory."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TipcPBKDF, TwentyNineDigestsAreAllowed) {
    TipcPBKDF k;
    // 29 * 512 = 14848 is the last length accepted for this algorithm, one byte below the case
    // LongerThan29Sha512Digests.
    EXPECT_EQ(derive(k, tc::pbHMACSHA512, u"pw", u"s", 1, 14848).size(), 14848u / 4);
}

TEST(TipcPBKDF, IterationsBelowOneGiveAnAllZeroKey) {
    for (int c : {0, -1, -100000}) {
        TipcPBKDF k;
        // 512 bits are 64 bytes, written as 128 hex digits.
        EXPECT_EQ(derive(k, tc::pbHMACSHA512, u"password", u"salt", c, 512), Text(128, u'0')) << c;
    }
}

TEST(TipcPBKDF, KeyLengthsTakeTheLeadingBytesOfTheBlocks) {
    TipcPBKDF k;
    // Two SHA-512 blocks. PBKDF2 computes its blocks without regard to the length asked for, so a
    // shorter key is a prefix of this one; 128 bits are its first 32 characters.
    const Text full = derive(k, tc::pbHMACSHA512, u"password", u"salt", 3, 1024);
    EXPECT_EQ(full.size(), 256u);
    for (int bits : {128, 256, 512})
        EXPECT_EQ(derive(k, tc::pbHMACSHA512, u"password", u"salt", 3, bits),
                  full.substr(0, static_cast<std::size_t>(bits / 4)));
}

TEST(TipcPBKDF, SaltTextIsNeverDecoded) {
    TipcPBKDF a, b;
    // Eight ASCII bytes. Were the text given to b decoded as hex, its salt would be four bytes and
    // the keys would differ.
    a.setSaltBytes(tc::toBytes("0123ABCD"));
    for (TipcPBKDF* k : {&a, &b}) {
        k->Config(u"EncodeKey=true");
        k->setPassword(u"pw");
        k->setIterations(2);
        k->setKeyLength(256);
    }
    b.setSalt(u"0123ABCD");
    a.CreateKey();
    b.CreateKey();
    EXPECT_EQ(a.Key(), b.Key());
    b.setSalt(u"");  // an empty salt is a salt of zero bytes
    EXPECT_NO_THROW(b.CreateKey());
    // a was not derived again, so its key still belongs to the salt 0123ABCD.
    EXPECT_NE(a.Key(), b.Key());
}

TEST(TipcPBKDF, PasswordEndsAtNulAndSameInputsGiveTheSameKey) {
    TipcPBKDF k;
    // The count 9 carries the text past its NUL into setPassword; the key still equals that of the
    // four characters before it.
    const Text a = derive(k, tc::pbHMACSHA256, Text(u"pass\0word", 9), u"salt", 5, 256);
    EXPECT_EQ(derive(k, tc::pbHMACSHA256, u"pass", u"salt", 5, 256), a);
    EXPECT_EQ(derive(k, tc::pbHMACSHA256, u"pass", u"salt", 5, 256), a);
}

TEST(TipcPBKDF, RawKeyWithoutEncodeKey) {
    TipcPBKDF k;
    derive(k, tc::pbHMACSHA1, u"password", u"salt", 1, 160);
    // Set after CreateKey: the encoding happens when the key is read, so no new derivation is
    // needed.
    k.Config(u"EncodeKey=false");
    const Text raw = k.Key();
    // One character per byte, 20 for 160 bits. It is an ASSERT because the next lines index into
    // the text.
    ASSERT_EQ(raw.size(), 20u);
    // 0C and 60 are the first bytes of the key in row Rfc6070_1, which has the same inputs.
    EXPECT_EQ(raw[0], u'\u000C');
    EXPECT_EQ(raw[1], u'\u0060');
    EXPECT_EQ(k.keyBytes().size(), 20u);
}

TEST(TipcPBKDF, ResetEmptiesPasswordSaltAndKeyOnly) {
    TipcPBKDF k;
    // These settings all differ from the defaults, so a Reset that went back to the defaults would
    // be noticed.
    derive(k, tc::pbHMACSHA384, u"password", u"salt", 7, 384);
    k.Reset();
    EXPECT_TRUE(k.Password().empty());
    EXPECT_TRUE(k.Salt().empty());
    EXPECT_TRUE(k.Key().empty());
    EXPECT_EQ(k.Algorithm(), tc::pbHMACSHA384);
    EXPECT_EQ(k.Iterations(), 7);
    EXPECT_EQ(k.KeyLength(), 384);
    EXPECT_EQ(k.Config(u"EncodeKey"), u"1");
}

namespace {

// Derives n bytes with hash H and c iterations; n must not exceed the digest of H, the limit of
// PBKDF1. The 0 is the purpose byte of the Crypto++ interface, which PBKDF1 does not use.
template <class H>
Bytes pbkdf1Reference(const std::string& pw, const std::string& salt, unsigned c, std::size_t n) {
    Bytes out(n);
    CryptoPP::PKCS5_PBKDF1<H>().DeriveKey(
        out.data(), n, 0, reinterpret_cast<const CryptoPP::byte*>(pw.data()), pw.size(),
        reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(), c);
    return out;
}

}  // namespace

// PBKDF1 (RFC 8018 section 5.1) has no published vectors; Crypto++'s own
// PKCS5_PBKDF1 serves as the independent reference.
TEST(TipcPBKDF, Pbkdf1EqualsCryptoPp) {
    for (unsigned c : {1u, 2u, 1000u}) {
        // 160 and 128 bits take the whole digest, 64 and 8 only its leading bytes.
        for (auto [algorithm, bits] :
             {std::pair{tc::pbSHA1, 160}, std::pair{tc::pbSHA1, 64}, std::pair{tc::pbMD5, 128},
              std::pair{tc::pbMD2, 128}, std::pair{tc::pbMD2, 8}}) {
            TipcPBKDF k;
            k.setVersion(tc::vPBKDF1);
            k.setAlgorithm(algorithm);
            k.setIterations(static_cast<int>(c));
            k.setPassword(u"password");
            k.setSalt(u"saltsalt");
            k.setKeyLength(bits);
            k.CreateKey();
            const std::size_t n = static_cast<std::size_t>(bits) / 8;
            // Whatever is neither pbSHA1 nor pbMD5 falls through to MD2, so a further algorithm in
            // the list above needs its own branch here.
            const Bytes expected =
                algorithm == tc::pbSHA1
                    ? pbkdf1Reference<CryptoPP::SHA1>("password", "saltsalt", c, n)
                : algorithm == tc::pbMD5
                    ? pbkdf1Reference<CryptoPP::Weak::MD5>("password", "saltsalt", c, n)
                    : pbkdf1Reference<CryptoPP::Weak::MD2>("password", "saltsalt", c, n);
            EXPECT_EQ(k.keyBytes(), expected) << algorithm << " " << bits << " " << c;
        }
    }
}

TEST(TipcPBKDF, AllPbkdf2AlgorithmsDeriveKeysOfTheirLength) {
    // Relies on the HMAC constants being consecutive between these two.
    for (int a = tc::pbHMACSHA1; a <= tc::pbHMACRIPEMD160; ++a) {
        TipcPBKDF k;
        // 1024 bits are 128 bytes, more than one digest for each algorithm (seven blocks for the
        // 20 bytes of RIPEMD-160), so the joining of blocks is run too.
        EXPECT_EQ(derive(k, a, u"password", u"salt", 2, 1024).size(), 256u) << a;
    }
}
