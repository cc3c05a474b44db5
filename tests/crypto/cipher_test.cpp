// The four cipher components: block ciphers, modes, paddings, key-password
// derivation, chunking and the failures of each step.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/cipher.h"
#include "crypto/hex.h"
#include "crypto/operation.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;

namespace {

// Drives the four TipcCipher classes through their public calls and compares what comes out with
// published vectors, with values computed directly by Crypto++ or pbkdf2Hmac, or with the
// component's own reverse operation. A typical test creates a component, changes settings through
// Config or a setter, supplies a key and IV or a key password, sets the input, runs Encrypt or
// Decrypt, and reads the output and the Key and IV left behind. Components of one class share a
// filler generator that keeps its state across tests, so absolute filler values are pinned in a
// child process and elsewhere just their sequence is checked.
enum class Kind { AES, Twofish, Blowfish, CAST };

// Gives the caller a newly constructed component, so no key or setting carries over from another
// case. A new Kind needs a case here and in kindName and an entry in kAllKinds. The null return is
// reached only by a value outside the enumeration, and callers dereference the result without a
// check.
std::unique_ptr<tc::TipcCipher> make(Kind kind) {
    switch (kind) {
        case Kind::AES:
            return std::make_unique<tc::TipcAES>();
        case Kind::Twofish:
            return std::make_unique<tc::TipcTwofish>();
        case Kind::Blowfish:
            return std::make_unique<tc::TipcBlowfish>();
        case Kind::CAST:
            return std::make_unique<tc::TipcCAST>();
    }
    return nullptr;
}

// Used for the failure text of the round-trip test, because a scoped enumerator has no stream
// output of its own.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::AES:
            return "AES";
        case Kind::Twofish:
            return "Twofish";
        case Kind::Blowfish:
            return "Blowfish";
        case Kind::CAST:
            return "CAST";
    }
    return "";
}

// The round-trip test loops over this array, so a kind missing here is left out there without any
// failure.
constexpr Kind kAllKinds[] = {Kind::AES, Kind::Twofish, Kind::Blowfish, Kind::CAST};

// Widens one char to one UTF-16 unit, which is right for ASCII only. Where char is signed, a byte
// such as E4 would become the unit FFE4, so texts with other characters are written as u""
// literals instead.
Text text(const std::string& s) {
    return Text(s.begin(), s.end());
}

// Turns the hex notation of vectors and salts into raw bytes for the setters that take bytes:
// "0011" gives the two bytes 00 11. The cast is needed because this hexDecode overload reads
// std::uint8_t.
Bytes unhex(const std::string& h) {
    return tc::hexDecode(reinterpret_cast<const std::uint8_t*>(h.data()), h.size());
}

// The result has upper-case digits, so the expected strings it is compared with must be upper case
// as well; a lower-case literal would fail on spelling alone.
std::string hexOf(const Bytes& b) {
    return tc::toStdString(tc::hexEncode(b));
}

// The cast to unsigned char comes first because std::tolower is undefined for negative values
// other than EOF, which a signed char could hold.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// Asks the component for its current KeySize, a decimal text in bits, and divides by 8: "256"
// gives 32 bytes. The answer changes when a test sets KeySize first.
std::size_t keyBytesOf(tc::TipcCipher& c) {
    return static_cast<std::size_t>(std::stoi(tc::utf16ToUtf8(c.Config(u"KeySize")))) / 8;
}

// A key and IV set directly, so that the test needs no derivation.
void useFixedKey(tc::TipcCipher& c) {
    // Sized by the KeySize in force now. A later change of KeySize would leave a key of the wrong
    // length, which the next operation refuses with code 108.
    c.setKey(Bytes(keyBytesOf(c), 0x2A));
    c.setIV(Bytes(c.blockBytes(), 0x17));
}

// Runs the action and requires an EIPCCore with this code and description, and a what() that joins
// them, such as "101: Invalid PaddingMode.". An exception of another type is not caught here and
// fails the test through GoogleTest.
void expectFailure(const std::function<void()>& action, int code, const std::string& description) {
    try {
        action();
        // Reached when the action returned normally; without this line an operation that wrongly
        // succeeds would pass unnoticed.
        ADD_FAILURE() << "no EIPCCore, expected " << code << ": " << description;
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, code) << e.what();
        EXPECT_EQ(e.description(), description);
        EXPECT_EQ(std::string(e.what()), std::to_string(code) + ": " + description);
    }
}

// The low byte of the filler generator's state follows its own recurrence
// modulo 256, so consecutive filler (or drawn IV) bytes can be checked without
// knowing the full state.
std::uint8_t nextFillerByte(std::uint8_t previous) {
    // Modulo 256 the multiplier is FD (that is, -3) and the increment C3, and unsigned overflow
    // does not disturb the low byte. From state 0 this gives C3, then 195 * -3 + 195 = -390, which
    // is 7A, then 55 and C4.
    return static_cast<std::uint8_t>(previous * 214013u + 2531011u);
}

}  // namespace

// ---------------------------------------------------------------------------
// Block ciphers through the component: one block, pmNone, in ECB and in CBC
// with an all-zero IV (both are the bare block transformation).

struct BlockVector {
    const char* name;
    Kind kind;
    int keyBits;
    const char* key;
    const char* plain;
    const char* cipher;
};

class CipherBlockCipherVectors : public testing::TestWithParam<BlockVector> {};

// Runs each vector in ECB and in CBC on a new component. CBC XORs the first plain block with the
// IV, so a zero IV leaves it unchanged and both modes must give the same published block.
TEST_P(CipherBlockCipherVectors, EncryptAndDecryptOneBlock) {
    const auto& v = GetParam();
    for (int mode : {tc::cmECB, tc::cmCBC}) {
        auto c = make(v.kind);
        // KeySize has to match the vector's key, since an operation refuses a key whose length
        // differs from it. The 80-bit CAST key, for instance, is 10 bytes while the default of 128
        // bits asks for 16.
        c->Config(text("KeySize=" + std::to_string(v.keyBits)));
        c->setCipherMode(mode);
        c->setPaddingMode(tc::pmNone);
        c->setKey(unhex(v.key));
        if (mode == tc::cmCBC) c->setIV(Bytes(c->blockBytes(), 0));
        c->setInputMessageBytes(unhex(v.plain));
        c->Encrypt();
        EXPECT_EQ(hexOf(c->outputMessageBytes()), v.cipher) << "mode " << mode;

        // Turned on only now, because the encryption above was read as raw bytes while the
        // decryption takes the published hex digits as its text. Key and IV stay from the
        // encryption.
        c->setUseHex(true);
        c->setInputMessage(text(v.cipher));
        c->Decrypt();
        EXPECT_EQ(hexOf(c->outputMessageBytes()), v.plain) << "mode " << mode;
    }
}

// AES: FIPS 197, Appendix C.1 (AES-128), C.2 (AES-192), C.3 (AES-256).
// Twofish: the known-answer table of the Twofish submission (ecb_tbl.txt, I=1 of
// each key size) and the test vectors of Schneier et al., "Twofish: A 128-Bit
// Block Cipher" (1998).
// Blowfish: Schneier's published Blowfish test vectors (Eric Young's set, 64-bit keys).
// CAST-128: RFC 2144, Appendix B.1 (128-, 80- and 40-bit keys).
INSTANTIATE_TEST_SUITE_P(
    Published, CipherBlockCipherVectors,
    testing::Values(
        BlockVector{"AES128", Kind::AES, 128, "000102030405060708090A0B0C0D0E0F",
                    "00112233445566778899AABBCCDDEEFF", "69C4E0D86A7B0430D8CDB78070B4C55A"},
        BlockVector{"AES192", Kind::AES, 192, "000102030405060708090A0B0C0D0E0F1011121314151617",
                    "00112233445566778899AABBCCDDEEFF", "DDA97CA4864CDFE06EAF70A0EC0D7191"},
        BlockVector{"AES256", Kind::AES, 256,
                    "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
                    "00112233445566778899AABBCCDDEEFF", "8EA2B7CA516745BFEAFC49904B496089"},
        BlockVector{"Twofish128Zero", Kind::Twofish, 128, "00000000000000000000000000000000",
                    "00000000000000000000000000000000", "9F589F5CF6122C32B6BFEC2F2AE8C35A"},
        BlockVector{"Twofish192", Kind::Twofish, 192,
                    "0123456789ABCDEFFEDCBA98765432100011223344556677",
                    "00000000000000000000000000000000", "CFD1D2E5A9BE9CDF501F13B892BD2248"},
        BlockVector{"Twofish256", Kind::Twofish, 256,
                    "0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF",
                    "00000000000000000000000000000000", "37527BE0052334B89F0CFCCAE87CFA20"},
        BlockVector{"Twofish256Zero", Kind::Twofish, 256,
                    "0000000000000000000000000000000000000000000000000000000000000000",
                    "00000000000000000000000000000000", "57FF739D4DC92C1BD7FC01700CC8216F"},
        BlockVector{"BlowfishZero", Kind::Blowfish, 64, "0000000000000000", "0000000000000000",
                    "4EF997456198DD78"},
        BlockVector{"BlowfishOnes", Kind::Blowfish, 64, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF",
                    "51866FD5B85ECB8A"},
        BlockVector{"Blowfish3000", Kind::Blowfish, 64, "3000000000000000", "1000000000000001",
                    "7D856F9A613063F2"},
        BlockVector{"Blowfish0123", Kind::Blowfish, 64, "0123456789ABCDEF", "1111111111111111",
                    "61F9C3802281B096"},
        BlockVector{"BlowfishFEDC", Kind::Blowfish, 64, "FEDCBA9876543210", "0123456789ABCDEF",
                    "0ACEAB0FC6A0A28D"},
        BlockVector{"CAST128", Kind::CAST, 128, "0123456712345678234567893456789A",
                    "0123456789ABCDEF", "238B4FE5847E44B2"},
        BlockVector{"CAST80", Kind::CAST, 80, "01234567123456782345", "0123456789ABCDEF",
                    "EB6A711A2C02271B"},
        BlockVector{"CAST40", Kind::CAST, 40, "0123456712", "0123456789ABCDEF",
                    "7AC816D16E9B302E"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Modes over four blocks, pmNone.

struct ModeVector {
    const char* name;
    int mode;
    const char* cipher;
};

class CipherModeVectors : public testing::TestWithParam<ModeVector> {};

// The 64 plain bytes are four whole AES blocks, so with pmNone the output is exactly 128 hex
// digits. Four blocks show the chaining between blocks, which the one-block vectors cannot.
TEST_P(CipherModeVectors, AES256FourBlocks) {
    const char* kKey = "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4";
    const char* kIV = "000102030405060708090A0B0C0D0E0F";
    const char* kPlain =
        "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
        "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710";
    tc::TipcAES c;
    c.setCipherMode(GetParam().mode);
    c.setPaddingMode(tc::pmNone);
    c.setUseHex(true);
    c.setKey(unhex(kKey));
    c.setIV(unhex(kIV));
    c.setInputMessageBytes(unhex(kPlain));
    c.Encrypt();
    EXPECT_EQ(tc::utf16ToUtf8(c.OutputMessage()), GetParam().cipher);
    // Sets the starting vector again so that decryption begins from the same IV, whatever the
    // encryption left in the component.
    c.setIV(unhex(kIV));
    c.setInputMessage(text(GetParam().cipher));
    c.Decrypt();
    EXPECT_EQ(hexOf(c.outputMessageBytes()), kPlain);
}

// NIST SP 800-38A, Appendix F: F.1.5 ECB-AES256, F.2.5 CBC-AES256, F.3.17
// CFB128-AES256, F.4.5 OFB-AES256.
INSTANTIATE_TEST_SUITE_P(
    Sp800_38A, CipherModeVectors,
    testing::Values(ModeVector{"ECB", tc::cmECB,
                               "F3EED1BDB5D2A03C064B5A7E3DB181F8591CCB10D410ED26DC5BA74A31362870"
                               "B6ED21B99CA6F4F9F153E7B1BEAFED1D23304B7A39F9F3FF067D8D8F9E24ECC7"},
                    ModeVector{"CBC", tc::cmCBC,
                               "F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D"
                               "39F23369A9D9BACFA530E26304231461B2EB05E2C39BE9FCDA6C19078C6A9D1B"},
                    ModeVector{"CFB", tc::cmCFB,
                               "DC7E84BFDA79164B7ECD8486985D386039FFED143B28B1C832113C6331E5407B"
                               "DF10132415E54B92A13ED0A8267AE2F975A385741AB9CEF82031623D55B1E471"},
                    ModeVector{"OFB", tc::cmOFB,
                               "DC7E84BFDA79164B7ECD8486985D38604FEBDC6740D20B3AC88F6AD82A4FB08D"
                               "71AB47A086E86EEDF39D1C5BBA97C4080126141D67F37BE8538F5A8BE740E484"}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnbuiltMode {
    int mode;
    const char* description;
};

class CipherUnbuiltModes : public testing::TestWithParam<UnbuiltMode> {};

// Password and input are given, so the mode is the one thing to object to. Both directions must
// stop with 101 before deriving: the key is still empty after two calls.
TEST_P(CipherUnbuiltModes, FailClearlyOnBothDirections) {
    tc::TipcAES c;
    c.setKeyPassword(u"pw");
    c.setInputMessage(u"00112233445566778899AABBCCDDEEFF");
    c.setCipherMode(GetParam().mode);
    expectFailure([&] { c.Encrypt(); }, 101, GetParam().description);
    expectFailure([&] { c.Decrypt(); }, 101, GetParam().description);
    EXPECT_TRUE(c.outputMessageBytes().empty());
    EXPECT_TRUE(c.Key().empty());  // refused before any derivation
}

// The four named modes are known but refused as not supported, while 8 and -1 name no mode at all
// and get the other text. Both kinds share code 101, so the description is what tells them apart.
INSTANTIATE_TEST_SUITE_P(Modes, CipherUnbuiltModes,
                         testing::Values(UnbuiltMode{tc::cmCTS, "CipherMode not supported."},
                                         UnbuiltMode{tc::cm8OFB, "CipherMode not supported."},
                                         UnbuiltMode{tc::cmGCM, "CipherMode not supported."},
                                         UnbuiltMode{tc::cm8CFB, "CipherMode not supported."},
                                         UnbuiltMode{8, "Invalid CipherMode."},
                                         UnbuiltMode{-1, "Invalid CipherMode."}));

// Config with "=" sets and without it reads, and setting names ignore case. The checks go both
// ways: a value set by Config is read from the property, and one set by the property is read
// through Config.
TEST(CipherModes, ConfigMirrorsThePropertyAndEcbNeedsNoIV) {
    tc::TipcCAST c;
    EXPECT_EQ(c.Config(u"CipherMode"), u"0");
    c.Config(u"CipherMode=1");
    EXPECT_EQ(c.CipherMode(), tc::cmECB);
    c.setCipherMode(tc::cmOFB);
    EXPECT_EQ(c.Config(u"ciphermode"), u"2");

    c.setCipherMode(tc::cmECB);
    c.setKey(Bytes(16, 1));
    // Sixteen bytes are two equal 8-byte CAST blocks. The default PKCS7 padding then adds a whole
    // third block, hence the 24 output bytes expected below.
    c.setInputMessage(u"8 bytes!8 bytes!");
    c.Encrypt();
    const Bytes out = c.outputMessageBytes();
    ASSERT_EQ(out.size(), 24u);
    // Equal plain blocks give equal cipher blocks: no chaining, no IV.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 8, out.begin() + 8));
    // In ECB the missing IV stays missing. In CBC an encryption without an IV draws one from the
    // class generator and stores it.
    EXPECT_TRUE(c.IV().empty());
    c.setInputMessageBytes(out);
    c.Decrypt();
    EXPECT_EQ(c.OutputMessage(), u"8 bytes!8 bytes!");
}

TEST(CipherPadding, OutOfRangeFails) {
    tc::TipcAES c;
    useFixedKey(c);
    // The setter accepts the value; the refusal comes at the operation. Key and IV are already
    // present, so a missing key cannot be the cause of the failure.
    c.setPaddingMode(5);
    expectFailure([&] { c.Encrypt(); }, 101, "Invalid PaddingMode.");
}

// ---------------------------------------------------------------------------
// Lengths and paddings.

struct LengthCase {
    Kind kind;
    std::size_t plainBytes;
    std::size_t hexChars;
};

class CipherOutputLength : public testing::TestWithParam<LengthCase> {};

// Padding adds 1 to b bytes for block length b, and hex doubles the sum: 2 * (n + b - n % b). AES
// with 15 bytes gives 16 and so 32 digits, with 16 bytes 32 and so 64 digits; an empty text still
// gives one block.
TEST_P(CipherOutputLength, IsPlainRoundedUpWithAtLeastOnePaddingByte) {
    auto c = make(GetParam().kind);
    c->setPaddingMode(tc::pmISO10126);
    c->setUseHex(true);
    // The length does not depend on the key, so one iteration is enough and keeps the derivation
    // cheap.
    c->Config(u"DigestPasswordIterations=1");
    c->setInputMessage(text(std::string(GetParam().plainBytes, 'm')));
    c->setKeyPassword(u"key password");
    c->Encrypt();
    EXPECT_EQ(c->OutputMessage().size(), GetParam().hexChars);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CipherOutputLength,
    testing::Values(LengthCase{Kind::AES, 0, 32}, LengthCase{Kind::Twofish, 0, 32},
                    LengthCase{Kind::Blowfish, 0, 16}, LengthCase{Kind::CAST, 0, 16},
                    LengthCase{Kind::AES, 15, 32}, LengthCase{Kind::AES, 16, 64},
                    LengthCase{Kind::Blowfish, 7, 16}, LengthCase{Kind::Blowfish, 8, 32}));

struct PaddingCase {
    const char* name;
    int padding;
    const char* padded;  // "abc" padded to one Blowfish block
};

class CipherPaddingAppends : public testing::TestWithParam<PaddingCase> {};

// Encrypts with the padding under test and decrypts with pmNone, which leaves the padding in the
// output. "abc" is 61 62 63, so five bytes fill the 8-byte block, and PKCS7 and ANSIX923 end in
// the count 05 while Zeros records no count.
TEST_P(CipherPaddingAppends, TheTableBytes) {
    tc::TipcBlowfish c;
    useFixedKey(c);
    c.setPaddingMode(GetParam().padding);
    c.setInputMessage(u"abc");
    c.Encrypt();
    const Bytes cipher = c.outputMessageBytes();
    c.setPaddingMode(tc::pmNone);
    c.setInputMessageBytes(cipher);
    c.Decrypt();
    EXPECT_EQ(hexOf(c.outputMessageBytes()), GetParam().padded);
}

INSTANTIATE_TEST_SUITE_P(Modes, CipherPaddingAppends,
                         testing::Values(PaddingCase{"PKCS7", tc::pmPKCS7, "6162630505050505"},
                                         PaddingCase{"Zeros", tc::pmZeros, "6162630000000000"},
                                         PaddingCase{"ANSIX923", tc::pmANSIX923,
                                                     "6162630000000005"}),
                         [](const auto& row) { return std::string(row.param.name); });

// One plain byte leaves 15 to fill in the AES block: filler at 1 to 14 and the count 15 at the
// end. Earlier tests may have moved the generator on, so the first filler byte is not compared
// with a fixed value.
TEST(CipherPadding, ISO10126FillerComesFromTheClassGenerator) {
    tc::TipcAES c;
    useFixedKey(c);
    c.setPaddingMode(tc::pmISO10126);
    c.setInputMessage(u"x");
    c.Encrypt();
    c.setPaddingMode(tc::pmNone);
    // Passes a copy, so that the new input does not depend on the output that the next operation
    // replaces.
    c.setInputMessageBytes(Bytes(c.outputMessageBytes()));
    c.Decrypt();
    const Bytes block = c.outputMessageBytes();
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(block[0], 'x');
    EXPECT_EQ(block[15], 15);
    // Starts at 2 because the byte at 1 has no filler byte before it, and stops before 15, which
    // holds the count.
    for (std::size_t i = 2; i < 15; ++i) EXPECT_EQ(block[i], nextFillerByte(block[i - 1])) << i;
}

// One component per kind and padding serves the whole list of lengths, so leftovers of one
// operation that reached the next would show up as a wrong plain text.
TEST(CipherPadding, EveryPaddingModeRoundTripsEveryLength) {
    for (Kind kind : kAllKinds) {
        for (int padding : {tc::pmPKCS7, tc::pmZeros, tc::pmNone, tc::pmANSIX923, tc::pmISO10126}) {
            auto c = make(kind);
            useFixedKey(*c);
            c->setPaddingMode(padding);
            const std::size_t b = c->blockBytes();
            // Empty, one byte, both sides of a block boundary, the boundary itself and several
            // blocks: the places where the padding length changes between 1 and b.
            for (std::size_t n : {std::size_t{0}, std::size_t{1}, b - 1, b, b + 1, 3 * b}) {
                // pmNone takes whole blocks only; other lengths fail with 2003, which
                // OutputBeforeAFailureStays covers.
                if (padding == tc::pmNone && n % b != 0) continue;
                if (padding == tc::pmNone && n == 0) {
                    // No padding, no cipher bytes: nothing to decrypt.
                    c->setInputMessageBytes({});
                    c->Encrypt();
                    EXPECT_TRUE(c->outputMessageBytes().empty());
                    continue;
                }
                Bytes plain(n);
                // No plain byte here is zero: the longest input is 48 bytes, and i * 7 + 1 first
                // reaches a multiple of 256 at i = 73. That matters for pmZeros, whose removal
                // could not tell a trailing zero of the message from padding.
                for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
                c->setInputMessageBytes(plain);
                c->Encrypt();
                c->setInputMessageBytes(Bytes(c->outputMessageBytes()));
                c->Decrypt();
                EXPECT_EQ(c->outputMessageBytes(), plain)
                    << kindName(kind) << " padding " << padding << " length " << n;
            }
        }
    }
}

// Describes the decrypted bytes instead of the cipher text, so that a case can present paddings
// that a normal encryption would not write, such as a count larger than the block.
struct RemovalCase {
    const char* name;
    int padding;
    const char* decrypted;  // what the cipher bytes decrypt to (two AES blocks)
    const char* expected;   // output, or nullptr when 2004 is expected
};

class CipherPaddingRemoval : public testing::TestWithParam<RemovalCase> {};

// Encrypts the wanted bytes with pmNone and then decrypts them under the padding in question. The
// result therefore depends on the removal rule alone and not on what the padding step would
// append.
TEST_P(CipherPaddingRemoval, FollowsTheCountRules) {
    const auto& p = GetParam();
    tc::TipcAES c;
    useFixedKey(c);
    c.setPaddingMode(tc::pmNone);
    c.setInputMessageBytes(unhex(p.decrypted));
    c.Encrypt();
    const Bytes cipher = c.outputMessageBytes();
    c.setPaddingMode(p.padding);
    c.setInputMessageBytes(cipher);
    if (p.expected) {
        c.Decrypt();
        EXPECT_EQ(hexOf(c.outputMessageBytes()), p.expected);
    } else {
        expectFailure([&] { c.Decrypt(); }, 2004,
                      "Invalid padding. This may be an indication that the key is incorrect.");
        // What came out before the last block stays.
        EXPECT_EQ(hexOf(c.outputMessageBytes()), std::string(p.decrypted).substr(0, 32));
    }
}

// The block ends in 00, so a pmZeros removal that went on past the last block would shorten it and
// fail the comparison.
#define FIRST_BLOCK "000102030405060708090A0B0C0D0E00"
// The last byte is the count. 03 takes three bytes and leaves 13, 10 (16) takes the whole block,
// 11 (17) exceeds it and fails, and 00 takes nothing. The bytes before the count have no
// influence, even under PKCS7, where they would normally repeat it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CipherPaddingRemoval,
    testing::Values(RemovalCase{"CountZeroKeepsTheBlock", tc::pmISO10126,
                                FIRST_BLOCK "41414141414141414141414141414100",
                                FIRST_BLOCK "41414141414141414141414141414100"},
                    RemovalCase{"CountZeroKeepsTheBlockPKCS7", tc::pmPKCS7,
                                FIRST_BLOCK "41414141414141414141414141414100",
                                FIRST_BLOCK "41414141414141414141414141414100"},
                    RemovalCase{"BytesBeforeTheCountAreNotChecked", tc::pmPKCS7,
                                FIRST_BLOCK "4141414141414141414141414141FF03",
                                FIRST_BLOCK "41414141414141414141414141"},
                    RemovalCase{"BytesBeforeTheCountAreNotCheckedX923", tc::pmANSIX923,
                                FIRST_BLOCK "41414141414141414141414141AAAA04",
                                FIRST_BLOCK "414141414141414141414141"},
                    RemovalCase{"CountOfABlockRemovesIt", tc::pmISO10126,
                                FIRST_BLOCK "99999999999999999999999999999910", FIRST_BLOCK},
                    RemovalCase{"CountAboveTheBlockFails", tc::pmISO10126,
                                FIRST_BLOCK "41414141414141414141414141414111", nullptr},
                    RemovalCase{"CountFFFails", tc::pmANSIX923,
                                FIRST_BLOCK "414141414141414141414141414141FF", nullptr},
                    RemovalCase{"ZerosStripOnlyTheLastBlock", tc::pmZeros,
                                FIRST_BLOCK "00000000000000000000000000000000", FIRST_BLOCK},
                    RemovalCase{"ZerosStripTrailingZerosOnly", tc::pmZeros,
                                FIRST_BLOCK "41004100000000000000000000000000",
                                FIRST_BLOCK "410041"},
                    RemovalCase{"NoneRemovesNothing", tc::pmNone,
                                FIRST_BLOCK "41414141414141414141414141414104",
                                FIRST_BLOCK "41414141414141414141414141414104"}),
    [](const auto& row) { return std::string(row.param.name); });
#undef FIRST_BLOCK

// ---------------------------------------------------------------------------
// Decrypt input rules.

struct BadInput {
    const char* name;
    Text input;
    int code;
    const char* description;
};

class CipherDecryptInput : public testing::TestWithParam<BadInput> {};

// Key password and algorithm are in order, so the failure can come from the input alone. With
// UseHex on, 32 digits make one AES block; 33 digits therefore leave a remainder.
TEST_P(CipherDecryptInput, Fails) {
    tc::TipcAES c;
    c.setPaddingMode(tc::pmISO10126);
    c.setUseHex(true);
    c.Config(u"DigestPasswordIterations=1");
    c.setKeyPassword(u"pw");
    c.setInputMessage(GetParam().input);
    expectFailure([&] { c.Decrypt(); }, GetParam().code, GetParam().description);
}

INSTANTIATE_TEST_SUITE_P(Cases, CipherDecryptInput,
                         testing::Values(BadInput{"ThirtyThreeHexChars", text(std::string(33, 'A')),
                                                  2003,
                                                  "Length must be a multiple of InputBlockSize."},
                                         BadInput{"NotHexAtAll", u"Secret Message", 2003,
                                                  "Length must be a multiple of InputBlockSize."},
                                         BadInput{"Empty", u"", 112, "Input cannot be empty."}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CipherDecrypt, EmptyInputFailsBeforeAnyKeyIsNeeded) {
    tc::TipcBlowfish c;
    // This component has neither a key nor a key password. The code is 112 and not 102 for a
    // missing key, which shows that the input is checked first.
    expectFailure([&] { c.Decrypt(); }, 112, "Input cannot be empty.");
}

TEST(CipherDecrypt, LowerCaseHexIsAccepted) {
    tc::TipcTwofish c;
    c.setPaddingMode(tc::pmISO10126);
    // For Encrypt, UseHex concerns the output: the plain text goes in as it is, umlauts included.
    // For Decrypt it concerns the input, which is read as digits.
    c.setUseHex(true);
    useFixedKey(c);
    c.setInputMessage(u"Gr\u00fc\u00dfe, Bob");
    c.Encrypt();
    const std::string upper = tc::utf16ToUtf8(c.OutputMessage());
    // Makes sure that the encryption wrote upper case, so that lowering the digits below really
    // presents a different spelling.
    ASSERT_EQ(upper.find_first_of("abcdef"), std::string::npos);
    c.setInputMessage(text(lower(upper)));
    c.Decrypt();
    EXPECT_EQ(c.OutputMessage(), u"Gr\u00fc\u00dfe, Bob");
}

// ---------------------------------------------------------------------------
// Key-password derivation.

namespace {

// The two parts of one derivation, kept apart because tests check their lengths and contents
// separately; keyAndIv joins them again.
struct Derived {
    Bytes key, iv;
};

// Has a new component derive from these settings and returns the Key and IV it holds afterwards.
// Encrypt is called for its side effect, since the derivation happens inside the operation. The
// salt is setting text, not bytes, and -1 for the iterations means the algorithm's default.
Derived derive(Kind kind, const std::string& algorithm, const std::string& salt,
               const std::string& password, int iterations) {
    auto c = make(kind);
    c->Config(text("KeyPasswordAlgorithm=" + algorithm));
    c->Config(text("KeyPasswordSalt=" + salt));
    c->Config(text("DigestPasswordIterations=" + std::to_string(iterations)));
    c->setInputMessage(u"x");
    c->setKeyPassword(text(password));
    c->Encrypt();
    return {c->Key(), c->IV()};
}

// Key first, then IV: the derivation cuts them in this order from one run of bytes, so the joined
// value can be compared with a single PBKDF2 output.
Bytes keyAndIv(const Derived& d) {
    return concat(d.key, d.iv);
}

// The expected value, computed without a component. The salt is given as bytes here, so it does
// not pass through the salt-text rules that derive exercises.
Bytes pbkdf2(tc::Digest digest, const std::string& password, const Bytes& salt, int iterations,
             std::size_t size) {
    return tc::pbkdf2Hmac(digest, tc::toBytes(password), salt, iterations, size);
}

}  // namespace

struct HmacCase {
    const char* name;
    const char* algorithm;
    tc::Digest digest;
};

class CipherHmacAlgorithm : public testing::TestWithParam<HmacCase> {};

// AES with its default KeySize needs 32 key bytes and 16 IV bytes, so 48 bytes of PBKDF2 output
// are compared. The salt text "0011" has to arrive as the bytes 00 11.
TEST_P(CipherHmacAlgorithm, SelectsPbkdf2WithItsDigest) {
    const Derived d = derive(Kind::AES, GetParam().algorithm, "0011", "pw", 2);
    EXPECT_EQ(d.key.size(), 32u);
    EXPECT_EQ(d.iv.size(), 16u);
    EXPECT_EQ(keyAndIv(d), pbkdf2(GetParam().digest, "pw", unhex("0011"), 2, 48));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CipherHmacAlgorithm,
    testing::Values(HmacCase{"HmacSha512", "HMAC-SHA512", tc::Digest::SHA512},
                    HmacCase{"LowerUnderscore", "hmac_sha512", tc::Digest::SHA512},
                    HmacCase{"NoHyphen", "HMACSHA512", tc::Digest::SHA512},
                    HmacCase{"LowerHyphen", "hmac-sha512", tc::Digest::SHA512},
                    HmacCase{"HmacSha384", "HMAC-SHA384", tc::Digest::SHA384},
                    HmacCase{"HmacRipemd160", "HMAC-RIPEMD160", tc::Digest::RIPEMD160},
                    HmacCase{"HmacSha256", "HMAC-SHA256", tc::Digest::SHA256},
                    HmacCase{"HmacSha224", "HMAC-SHA224", tc::Digest::SHA224},
                    HmacCase{"HmacSha1", "HMAC-SHA1", tc::Digest::SHA1},
                    HmacCase{"HmacMd5", "HMAC-MD5", tc::Digest::MD5}),
    [](const auto& row) { return std::string(row.param.name); });

class CipherRejectedAlgorithm : public testing::TestWithParam<const char*> {};

// The name is stored unchecked, and both directions reject it. The second input is 32 characters,
// taken as 32 bytes because UseHex is off; that is two whole AES blocks, so its length is not what
// fails.
TEST_P(CipherRejectedAlgorithm, FailsWith101AtTheOperation) {
    tc::TipcAES c;
    c.Config(text(std::string("KeyPasswordAlgorithm=") + GetParam()));  // not checked here
    c.setInputMessage(u"x");
    c.setKeyPassword(u"pw");
    expectFailure([&] { c.Encrypt(); }, 101, "Invalid KeyPasswordAlgorithm.");
    c.setInputMessage(u"00112233445566778899AABBCCDDEEFF");
    expectFailure([&] { c.Decrypt(); }, 101, "Invalid KeyPasswordAlgorithm.");
}

// "SHA512" is refused although "HMACSHA512" is accepted, so the SHA-2 names need their HMAC
// prefix. A hyphen inside the digest name ("SHA-512", "sha-1") or text before the prefix is
// refused as well.
INSTANTIATE_TEST_SUITE_P(Names, CipherRejectedAlgorithm,
                         testing::Values("SHA-512", "SHA512", "sha256", "HMAC-SHA-512", "hmac",
                                         "x-hmac-sha1", "sha-1", ""));

// RFC 6070, PBKDF2-HMAC-SHA1 with P "password", S "salt": 1 and 2 iterations
// (the first 20 bytes; the key's further bytes are the next PBKDF2 block).
TEST(CipherKeyPassword, Rfc6070Pbkdf2HmacSha1) {
    // 73616C74 is "salt" in hex. The first 40 digits are the 20 bytes of one SHA-1 output; the AES
    // key is 32 bytes, so its other 12 come from the following PBKDF2 block.
    EXPECT_EQ(hexOf(derive(Kind::AES, "HMAC-SHA1", "73616C74", "password", 1).key).substr(0, 40),
              "0C60C80F961F0E71F3A9B524AF6012062FE037A6");
    EXPECT_EQ(hexOf(derive(Kind::AES, "HMAC-SHA1", "73616C74", "password", 2).key).substr(0, 40),
              "EA6C014DC72D6F8CCD1ED92ACE1D41F0D8DE8957");
}

struct DigestVector {
    const char* name;
    Kind kind;
    const char* algorithm;
    const char* salt;
    const char* password;
    const char* key;
    const char* iv;  // nullptr: not part of the published value
};

class CipherDigestConstruction : public testing::TestWithParam<DigestVector> {};

// Uses one iteration, which is what the published values assume. The IV is compared only where the
// case has one.
TEST_P(CipherDigestConstruction, MatchesPublishedValues) {
    const auto& v = GetParam();
    const Derived d = derive(v.kind, v.algorithm, v.salt, v.password, 1);
    EXPECT_EQ(hexOf(d.key), v.key);
    if (v.iv) {
        EXPECT_EQ(hexOf(d.iv), v.iv);
    }
}

// With one iteration the first 16 key bytes of TipcBlowfish are the digest of
// the password: RFC 1321 A.5 MD5("abc"), RFC 1319 A.5 MD2("abc"), FIPS 180
// SHA-1("abc") (first 16 bytes). The salted AES-256 cases are the key and IV
// that OpenSSL's EVP_BytesToKey gives (as printed by `openssl enc -aes-256-cbc
// -md md5|sha1 -S 0102030405060708 -k password -P`).
INSTANTIATE_TEST_SUITE_P(
    Published, CipherDigestConstruction,
    testing::Values(DigestVector{"Md5Abc", Kind::Blowfish, "MD5", "", "abc",
                                 "900150983CD24FB0D6963F7D28E17F72", nullptr},
                    DigestVector{"Md2Abc", Kind::Blowfish, "md2", "", "abc",
                                 "DA853B0D3F88D99B30283A69E6DED6BB", nullptr},
                    DigestVector{"Sha1Abc", Kind::Blowfish, "Sha1", "", "abc",
                                 "A9993E364706816ABA3E25717850C26C", nullptr},
                    DigestVector{"OpenSslMd5", Kind::AES, "MD5", "0102030405060708", "password",
                                 "E7B0971E52CA5CC8D0539FB3412F6316F7BA2E6EE293D9F3457B99436B51CE02",
                                 "8D450E2ED75A84A923D4EAC9FE49226B"},
                    DigestVector{"OpenSslSha1", Kind::AES, "SHA1", "0102030405060708", "password",
                                 "37EBD7B0DDA7CBC993A9DE9962E1DC2551EF134D19E96E7CE1FA3EADB854DCB5",
                                 "04BC65DE80FED6862403FF9FBB0C2F43"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CipherKeyPassword, Sha1DerivesWithTheDigestConstructionAndTenIterations) {
    // D1 = SHA1^10(P S), Di = SHA1^10(D(i-1) P S), joined and cut to 48 bytes.
    const Bytes p = tc::toBytes("pw"), s = unhex("ABCD");
    Bytes joined, previous;
    // Computes the expected bytes with the bare hash. Each round adds 20 bytes, so the loop runs
    // three times and reaches 60 before the cut to 48.
    while (joined.size() < 48) {
        Bytes d(20);
        CryptoPP::SHA1 h;
        // In the first round previous is empty and adds nothing, which makes D1 the hash of
        // password and salt alone.
        h.Update(previous.data(), previous.size());
        h.Update(p.data(), p.size());
        h.Update(s.data(), s.size());
        h.Final(d.data());
        // Starts at 1 because Final above was the first of the ten applications. Final also resets
        // the hash object, so it can be used again at once.
        for (int i = 1; i < 10; ++i) h.CalculateDigest(d.data(), d.data(), d.size());
        joined.insert(joined.end(), d.begin(), d.end());
        previous = d;
    }
    joined.resize(48);
    // The -1 stands for the default count, which for this construction is 10. The next check
    // repeats the derivation with one iteration, so that a default of 1 would be noticed.
    EXPECT_EQ(keyAndIv(derive(Kind::AES, "SHA1", "ABCD", "pw", -1)), joined);
    EXPECT_NE(keyAndIv(derive(Kind::AES, "SHA1", "ABCD", "pw", 1)), joined);
}

// Sets nothing but password and input, then compares with a derivation in which MD5, an empty salt
// and 10 iterations are spelled out. A change to one of these defaults makes the two differ.
TEST(CipherKeyPassword, DefaultAlgorithmIsMd5WithTenIterations) {
    tc::TipcCAST c;
    EXPECT_EQ(c.Config(u"KeyPasswordAlgorithm"), u"MD5");
    c.setKeyPassword(u"pw");
    c.setInputMessage(u"x");
    c.Encrypt();
    EXPECT_EQ(concat(c.Key(), c.IV()), keyAndIv(derive(Kind::CAST, "MD5", "", "pw", 10)));
}

TEST(CipherKeyPassword, HmacIterationsDefaultToTenThousand) {
    // The same -1 means 10000 here and 10 for the plain digests, so the default depends on the
    // algorithm. The 24 bytes are Blowfish's 16 key bytes and 8 IV bytes.
    EXPECT_EQ(keyAndIv(derive(Kind::Blowfish, "HMAC-SHA512", "", "pw", -1)),
              pbkdf2(tc::Digest::SHA512, "pw", {}, 10000, 24));
}

struct SaltCase {
    const char* name;
    const char* salt;
    Bytes bytes;  // the salt the derivation must use
};

class CipherSaltText : public testing::TestWithParam<SaltCase> {};

// The salt bytes cannot be read from the component, so they are inferred: the text given to the
// component and the expected bytes given to pbkdf2 must lead to the same 24 derived bytes.
TEST_P(CipherSaltText, GivesTheseSaltBytes) {
    EXPECT_EQ(keyAndIv(derive(Kind::Blowfish, "HMAC-SHA1", GetParam().salt, "pw", 1)),
              pbkdf2(tc::Digest::SHA1, "pw", GetParam().bytes, 1, 24));
}

// The text is read in pairs. A pair that is not hex gives FF, so the 18 characters of
// "HashSalt1HashSalt2" give nine FF, and a lone last character gives FF too: "AB1" is AB FF. A
// single character, or a sign or blank in the first pair ("-A", "A ", "A+"), gives an empty salt.
INSTANTIATE_TEST_SUITE_P(
    Rules, CipherSaltText,
    testing::Values(SaltCase{"HashSaltFieldsGiveNineFF", "HashSalt1HashSalt2", Bytes(9, 0xFF)},
                    SaltCase{"HexPairs", "0aB1", unhex("0AB1")},
                    SaltCase{"LoneLastCharacter", "AB1", unhex("ABFF")},
                    SaltCase{"LettersThenSign", "zz-1", unhex("FFFF")},
                    SaltCase{"Empty", "", Bytes{}}, SaltCase{"OneCharacter", "A", Bytes{}},
                    SaltCase{"SignFirst", "-AB12", Bytes{}},
                    SaltCase{"BlankSecond", "A B12", Bytes{}},
                    SaltCase{"SignSecond", "A+12", Bytes{}}),
    [](const auto& row) { return std::string(row.param.name); });

// The derived length follows the settings in force: 128 bits give 16 + 8 bytes, and KeySize 448
// gives 56 + 8 = 64 bytes from the same password.
TEST(CipherKeyPassword, DerivationLengthsFollowKeySize) {
    const Derived d = derive(Kind::Blowfish, "HMAC-SHA256", "", "pw", 1);
    EXPECT_EQ(d.key.size(), 16u);
    EXPECT_EQ(d.iv.size(), 8u);
    auto c = make(Kind::Blowfish);
    c->Config(u"KeySize=448");
    c->Config(u"KeyPasswordAlgorithm=HMAC-SHA256");
    c->Config(u"DigestPasswordIterations=1");
    c->setKeyPassword(u"pw");
    c->setInputMessage(u"x");
    c->Encrypt();
    EXPECT_EQ(concat(c->Key(), c->IV()), pbkdf2(tc::Digest::SHA256, "pw", {}, 1, 64));
}

// ---------------------------------------------------------------------------
// Key and IV handling.

TEST(CipherKeyAndIV, EmptyKeyPasswordReusesThePreviousDerivation) {
    tc::TipcAES c;
    c.Config(u"DigestPasswordIterations=1");
    c.setUseHex(true);
    c.setInputMessage(u"reuse me");
    c.setKeyPassword(u"X");
    c.Encrypt();
    const Text first = c.OutputMessage();
    const Bytes key = c.Key(), iv = c.IV();
    // An empty key password means no derivation, so the key and IV of the previous call stay in
    // use. Default PKCS7 padding has no filler, which is why the same text gives the same output.
    c.setKeyPassword(u"");
    c.setInputMessage(u"reuse me");
    c.Encrypt();
    EXPECT_EQ(c.OutputMessage(), first);
    EXPECT_EQ(c.Key(), key);
    EXPECT_EQ(c.IV(), iv);

    tc::TipcAES fresh;
    fresh.setInputMessage(u"reuse me");
    // Without an earlier derivation there is nothing to reuse, and the operation stops with 102.
    expectFailure([&] { fresh.Encrypt(); }, 102, "No Key specified.");
}

TEST(CipherKeyAndIV, EveryCallDerivesAfresh) {
    tc::TipcCAST c;
    c.Config(u"DigestPasswordIterations=1");
    c.setKeyPassword(u"one");
    c.setInputMessage(u"x");
    c.Encrypt();
    const Bytes first = concat(c.Key(), c.IV());
    c.setKeyPassword(u"two");
    // The changed password must give a new key and IV although the component already holds a pair;
    // the old pair is used further only when the password is empty.
    c.Encrypt();
    EXPECT_NE(concat(c.Key(), c.IV()), first);
    c.setKeyPassword(u"one");
    c.setKey(Bytes(16, 9));  // overwritten by the derivation
    c.Encrypt();
    EXPECT_EQ(concat(c.Key(), c.IV()), first);
}

// Goes through the checks one at a time, putting right the previous fault before causing the next.
// No key password is set, since a derivation would replace the key and IV under test.
TEST(CipherKeyAndIV, SizeAndPresenceChecks) {
    tc::TipcAES c;
    c.setInputMessage(u"00112233445566778899AABBCCDDEEFF");
    c.setKey(Bytes(32, 1));
    // Decrypt is used here because an encryption in CBC mode would draw the missing IV itself and
    // succeed.
    expectFailure([&] { c.Decrypt(); }, 103, "IV must be specified.");
    c.setIV(Bytes(15, 1));
    expectFailure([&] { c.Encrypt(); }, 123,
                  "Specified IV is not a valid size for this algorithm.");
    c.setIV(Bytes(16, 1));
    c.setKey(Bytes(31, 1));
    expectFailure([&] { c.Encrypt(); }, 108,
                  "Specified key is not a valid size for this algorithm.");
    // A key the cipher takes, but not of the length KeySize names.
    c.setKey(Bytes(16, 1));
    expectFailure([&] { c.Encrypt(); }, 108,
                  "Specified key is not a valid size for this algorithm.");
    // The same 16-byte key is accepted once KeySize is 128, so its length is judged by the setting
    // and not just by what AES can take.
    c.Config(u"KeySize=128");
    EXPECT_NO_THROW(c.Encrypt());
    // LastError still holds the text of the last failure, although an operation has succeeded
    // since.
    EXPECT_EQ(c.Config(u"LastError"), u"Specified key is not a valid size for this algorithm.");
}

struct KeySizeCase {
    Kind kind;
    int bits;
    bool valid;
};

class CipherKeySizeSetting : public testing::TestWithParam<KeySizeCase> {};

// A refused size is reported by Config at once, unlike an algorithm name, and the earlier KeySize
// stays in force.
TEST_P(CipherKeySizeSetting, AcceptsTheStandardSizes) {
    auto c = make(GetParam().kind);
    const Text before = c->Config(u"KeySize");
    const Text arg = text("KeySize=" + std::to_string(GetParam().bits));
    if (GetParam().valid) {
        c->Config(arg);
        EXPECT_EQ(c->Config(u"KeySize"), text(std::to_string(GetParam().bits)));
    } else {
        expectFailure([&] { c->Config(arg); }, 108, "Key size is not valid for this algorithm.");
        EXPECT_EQ(c->Config(u"KeySize"), before);
    }
}

// AES takes 128 and 192 but not 160. Blowfish takes 32 and 448 and refuses 456, as well as 63,
// which is not a whole number of bytes. CAST takes 40 but neither 32 nor 136.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CipherKeySizeSetting,
    testing::Values(KeySizeCase{Kind::AES, 128, true}, KeySizeCase{Kind::AES, 192, true},
                    KeySizeCase{Kind::AES, 160, false}, KeySizeCase{Kind::AES, 512, false},
                    KeySizeCase{Kind::Twofish, 192, true}, KeySizeCase{Kind::Twofish, 64, false},
                    KeySizeCase{Kind::Blowfish, 32, true}, KeySizeCase{Kind::Blowfish, 448, true},
                    KeySizeCase{Kind::Blowfish, 456, false}, KeySizeCase{Kind::Blowfish, 63, false},
                    KeySizeCase{Kind::CAST, 40, true}, KeySizeCase{Kind::CAST, 32, false},
                    KeySizeCase{Kind::CAST, 136, false}, KeySizeCase{Kind::CAST, 0, false}));

// The key is set and the IV is left empty. Encrypt then fills in an IV that can be read
// afterwards, which decryption needs.
TEST(CipherKeyAndIV, EmptyIVIsDrawnFromTheClassGenerator) {
    tc::TipcBlowfish c;
    c.setKey(Bytes(16, 3));
    c.setPaddingMode(tc::pmISO10126);
    c.setInputMessage(u"abc");
    c.Encrypt();
    const Bytes iv = c.IV();
    ASSERT_EQ(iv.size(), 8u);
    for (std::size_t i = 1; i < iv.size(); ++i) EXPECT_EQ(iv[i], nextFillerByte(iv[i - 1]));
    // The padding filler continues from the drawn IV.
    const Bytes cipher = c.outputMessageBytes();
    c.setPaddingMode(tc::pmNone);
    c.setInputMessageBytes(cipher);
    c.Decrypt();
    const Bytes block = c.outputMessageBytes();
    ASSERT_EQ(block.size(), 8u);
    // The text occupies bytes 0 to 2, filler bytes 3 to 6, and the count 5 byte 7. The first
    // filler byte follows the last IV byte, so the IV is drawn before the padding and from the
    // same generator.
    EXPECT_EQ(block[3], nextFillerByte(iv[7]));
    EXPECT_EQ(block[7], 5);
}

TEST(CipherKeyAndIV, IncludeIVPutsTheIVInFrontAndTakesItBack) {
    tc::TipcTwofish c;
    EXPECT_EQ(c.Config(u"IncludeIV"), u"0");
    c.Config(u"IncludeIV=true");
    c.setUseHex(true);
    useFixedKey(c);
    c.setInputMessage(u"with its IV");
    c.Encrypt();
    const std::string out = tc::utf16ToUtf8(c.OutputMessage());
    // The 11 characters fill one 16-byte block after padding; with the 16 IV bytes in front that
    // makes 32 bytes, or 64 digits.
    ASSERT_EQ(out.size(), 64u);
    EXPECT_EQ(out.substr(0, 32), hexOf(Bytes(16, 0x17)));

    tc::TipcTwofish other;
    other.Config(u"IncludeIV=1");
    other.setUseHex(true);
    // The receiver gets the key but no IV: Decrypt must take it from the front of the input, and
    // the last check shows that it is stored in the component.
    other.setKey(Bytes(32, 0x2A));
    other.setInputMessage(text(out));
    other.Decrypt();
    EXPECT_EQ(other.OutputMessage(), u"with its IV");
    EXPECT_EQ(other.IV(), Bytes(16, 0x17));

    // Twenty digits are 10 bytes, less than the IV itself, and count as a wrong length. The 32
    // digits tried next hold the IV and no cipher block, which counts as empty input.
    other.setInputMessage(text(out.substr(0, 20)));
    expectFailure([&] { other.Decrypt(); }, 2003, "Length must be a multiple of InputBlockSize.");
    other.setInputMessage(text(out.substr(0, 32)));
    expectFailure([&] { other.Decrypt(); }, 112, "Input cannot be empty.");
}

// ---------------------------------------------------------------------------
// Whole operations.

TEST(CipherOperation, TwoEncryptionsDifferOnlyInTheLastBlock) {
    tc::TipcAES c;
    c.setPaddingMode(tc::pmISO10126);
    c.setUseHex(true);
    c.Config(u"KeyPasswordAlgorithm=HMAC-SHA384");
    c.Config(u"KeyPasswordSalt=HashSalt1HashSalt2");
    c.Config(u"DigestPasswordIterations=1");
    c.setInputMessage(u"twenty bytes of text");
    c.setKeyPassword(u"pw");
    c.Encrypt();
    const std::string first = tc::utf16ToUtf8(c.OutputMessage());
    c.setInputMessage(u"twenty bytes of text");
    c.Encrypt();
    const std::string second = tc::utf16ToUtf8(c.OutputMessage());
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(first.substr(0, 32), second.substr(0, 32));
    EXPECT_NE(first.substr(32), second.substr(32));

    c.setInputMessage(text(first));
    c.Decrypt();
    EXPECT_EQ(c.OutputMessage(), u"twenty bytes of text");
}

// Compares three ways to the same result: Crypto++ in one run, the component in one call, and the
// component fed in parts. Length 600001 is one byte over a multiple of 16, so the padding fills 15
// bytes and the output is 600016 bytes or 1200032 digits.
TEST(CipherOperation, ChunkedProcessingEqualsAWholeRun) {
    Bytes plain(600001);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const Bytes key(32, 0x5C), iv(16, 0xA3);

    // Crypto++'s own CBC with PKCS #7 padding over the whole text at once.
    std::string reference;
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption e(key.data(), key.size(), iv.data());
    // The source pumps everything in its constructor, so reference is complete after this
    // statement. Crypto++ lets the source own the filter and the filter own the sink, so neither
    // is deleted here.
    CryptoPP::StringSource(
        plain.data(), plain.size(), true,
        new CryptoPP::StreamTransformationFilter(e, new CryptoPP::StringSink(reference),
                                                 CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));

    tc::TipcAES c;
    c.setUseHex(true);
    c.setKey(key);
    c.setIV(iv);
    c.setInputMessageBytes(plain);
    c.Encrypt();
    const Bytes hex = c.outputMessageBytes();
    EXPECT_EQ(hex, tc::hexEncode(reinterpret_cast<const std::uint8_t*>(reference.data()),
                                 reference.size()));

    c.setInputMessageBytes(hex);
    c.Decrypt();
    EXPECT_EQ(c.outputMessageBytes(), plain);

    // The same in uneven parts.
    Bytes parts;
    // The first two cuts give parts of 1 and 16 bytes, so a part may end inside a block and the
    // component has to keep the remainder for the next call.
    const std::size_t cuts[] = {0, 1, 17, 300000, plain.size()};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        const Bytes part(plain.data() + cuts[i], plain.data() + cuts[i + 1]);
        // The flag is true for the final part alone; that is when the padding is added. Set
        // earlier, it would end the sequence in the middle of the text.
        const Bytes out = c.encryptBlockBytes(part, i + 2 == std::size(cuts));
        parts.insert(parts.end(), out.begin(), out.end());
    }
    EXPECT_EQ(parts, hex);
    Bytes back;
    // 3, 33 and 524289 are odd, so these cuts also fall between the two digits of one byte, and
    // the component must carry a single digit over to the next part.
    const std::size_t hexCuts[] = {0, 3, 33, 524289, hex.size()};
    for (std::size_t i = 0; i + 1 < std::size(hexCuts); ++i) {
        const Bytes part(hex.data() + hexCuts[i], hex.data() + hexCuts[i + 1]);
        const Bytes out = c.decryptBlockBytes(part, i + 2 == std::size(hexCuts));
        back.insert(back.end(), out.begin(), out.end());
    }
    EXPECT_EQ(back, plain);
}

// A message of many megabytes takes seconds: a cancel request is heard
// between the chunks of the input.
TEST(CipherOperation, CancelRequestStopsBetweenChunks) {
    // Answers yes to the first question about cancelling, so Encrypt must stop at its first check
    // and not somewhere that depends on timing.
    struct Cancelling : tc::OperationObserver {
        void progress(std::uint64_t, std::uint64_t) override {}
        bool cancelRequested() const override { return true; }
    } observer;
    tc::TipcAES c;
    c.setUseHex(true);
    c.setKey(Bytes(32, 0x5C));
    c.setIV(Bytes(16, 0xA3));
    c.setInputMessageBytes(Bytes(600000, 'x'));
    {
        const tc::ScopedObserver scope(&observer);
        EXPECT_THROW(c.Encrypt(), tc::ECancelled);
    }
    c.Encrypt();  // without the request the same call runs to its end
    // 600000 is a multiple of 16, so the default padding adds a whole block, and hex doubles the
    // 600016 bytes.
    EXPECT_EQ(c.outputMessageBytes().size(), 2u * (600000 + 16));
}

// The first part has 9 characters, one more than a CAST block, so a character waits for the second
// call. Joined, the outputs must equal the single call, which requires each sequence to start
// again from the stored IV.
TEST(CipherOperation, TextBlockMethodsEqualTheWholeCall) {
    tc::TipcCAST c;
    c.setUseHex(true);
    useFixedKey(c);
    c.setInputMessage(u"part one, part two");
    c.Encrypt();
    const Text whole = c.OutputMessage();
    Text parts = c.EncryptBlock(u"part one,", false);
    parts += c.EncryptBlock(u" part two", true);
    EXPECT_EQ(parts, whole);
    // Five digits are two and a half bytes, less than a block; the split tests the waiting for
    // both a half byte and an incomplete block.
    Text plain = c.DecryptBlock(whole.substr(0, 5), false);
    plain += c.DecryptBlock(whole.substr(5), true);
    EXPECT_EQ(plain, u"part one, part two");
}

TEST(CipherOperation, OutputBeforeAFailureStays) {
    tc::TipcBlowfish c;
    useFixedKey(c);
    c.setUseHex(true);
    c.setPaddingMode(tc::pmNone);
    // Twenty bytes are two 8-byte blocks and 4 bytes over, which pmNone cannot complete. The fault
    // shows at the end of the input, after output has already been written.
    c.setInputMessage(text(std::string(20, 'q')));
    expectFailure([&] { c.Encrypt(); }, 2003,
                  "Length is not a multiple of InputBlockSize and Padding is set to None.");
    // Of 20 bytes the first whole block had gone out; the last whole block and
    // the rest were still pending.
    EXPECT_EQ(c.OutputMessage().size(), 16u);

    // A failed operation leaves nothing behind for the next call.
    c.setPaddingMode(tc::pmPKCS7);
    c.setInputMessage(u"fine");
    c.Encrypt();
    // One block, 16 digits. Had the 12 pending bytes of the failed call stayed, "fine" would have
    // made 16 bytes, padded to 24, and the output would have 48 digits.
    EXPECT_EQ(c.OutputMessage().size(), 16u);
}

TEST(CipherOperation, FailedDerivationKeepsWhatItDerived) {
    tc::TipcAES c;
    c.Config(u"KeyPasswordAlgorithm=HMAC-SHA256");
    c.Config(u"DigestPasswordIterations=1");
    c.setUseHex(true);
    c.setPaddingMode(tc::pmPKCS7);
    c.setKeyPassword(u"right");
    c.setInputMessage(u"the message");
    c.Encrypt();
    const Text cipher = c.OutputMessage();
    const Bytes rightKey = c.Key();
    // Wrong key password: 2004 or a wrong text, never the message.
    c.setKeyPassword(u"wrong");
    c.setInputMessage(cipher);
    // Either outcome is allowed, because the wrongly decrypted last byte is read as a count: above
    // 16 it fails with 2004, otherwise some bytes are removed and a wrong text comes out.
    try {
        c.Decrypt();
        EXPECT_NE(c.OutputMessage(), u"the message");
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, 2004);
    }
    EXPECT_NE(c.Key(), rightKey);
    // The component now holds the key of the wrong password; the earlier key is not restored. A
    // following call with an empty key password would therefore use this one.
    EXPECT_EQ(c.Key(), derive(Kind::AES, "HMAC-SHA256", "", "wrong", 1).key);
}

// ---------------------------------------------------------------------------
// Settings.

struct SettingCase {
    const char* name;
    Kind kind;
    const char16_t* setting;
    const char16_t* value;
};

// Asks a new component without setting anything before, so the table holds the constructor's
// values. A changed default appears here by name.
class CipherSettingDefaults : public testing::TestWithParam<SettingCase> {};

TEST_P(CipherSettingDefaults, AreReported) {
    auto c = make(GetParam().kind);
    EXPECT_EQ(c->Config(GetParam().setting), GetParam().value);
}

// The -1 for the iterations is a marker, replaced during derivation by 10 or 10000 depending on
// the algorithm. The spellings "blocksize" and "includeAuthTag" are found as well, since case does
// not matter in names.
INSTANTIATE_TEST_SUITE_P(
    Table, CipherSettingDefaults,
    testing::Values(SettingCase{"Algorithm", Kind::AES, u"KeyPasswordAlgorithm", u"MD5"},
                    SettingCase{"Salt", Kind::AES, u"KeyPasswordSalt", u""},
                    SettingCase{"Iterations", Kind::AES, u"DigestPasswordIterations", u"-1"},
                    SettingCase{"KeySizeAES", Kind::AES, u"KeySize", u"256"},
                    SettingCase{"KeySizeTwofish", Kind::Twofish, u"KeySize", u"256"},
                    SettingCase{"KeySizeBlowfish", Kind::Blowfish, u"KeySize", u"128"},
                    SettingCase{"KeySizeCAST", Kind::CAST, u"KeySize", u"128"},
                    SettingCase{"BlockSizeAES", Kind::AES, u"BlockSize", u"128"},
                    SettingCase{"BlockSizeTwofish", Kind::Twofish, u"BlockSize", u"128"},
                    SettingCase{"BlockSizeBlowfish", Kind::Blowfish, u"BlockSize", u"64"},
                    SettingCase{"BlockSizeCAST", Kind::CAST, u"blocksize", u"64"},
                    SettingCase{"IncludeIV", Kind::AES, u"IncludeIV", u"0"},
                    SettingCase{"CipherMode", Kind::AES, u"CipherMode", u"0"},
                    SettingCase{"AuthTagLength", Kind::AES, u"AuthTagLength", u"128"},
                    SettingCase{"IVLength", Kind::AES, u"IVLength", u"12"},
                    SettingCase{"TeaRounds", Kind::CAST, u"TeaRounds", u"64"},
                    SettingCase{"IncludeAuthTag", Kind::AES, u"includeAuthTag", u"0"},
                    SettingCase{"InitialCounter", Kind::AES, u"InitialCounter", u"0"},
                    SettingCase{"ChachaAEAD", Kind::AES, u"chachaAEAD", u"0"},
                    SettingCase{"XTEAAlgorithm", Kind::Blowfish, u"XTEAAlgorithm", u"0"},
                    SettingCase{"AuthTag", Kind::AES, u"AuthTag", u""},
                    SettingCase{"AdditionalAuthData", Kind::AES, u"AdditionalAuthData", u""},
                    SettingCase{"ZeroMemory", Kind::AES, u"ZeroMemory", u"False"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CipherSettings, AreStoredAndReported) {
    tc::TipcAES c;
    // A set returns an empty text. The stored values come back normalized: quotes and surrounding
    // blanks are dropped, "yes" becomes 1, and 0x20 becomes 32.
    for (const char16_t* set : {u"AuthTagLength=96", u"AdditionalAuthData=\"00FF\"",
                                u"includeAuthTag=yes", u"TeaRounds=0x20", u"KeyPasswordSalt= s1 "})
        EXPECT_EQ(c.Config(set), u"");
    EXPECT_EQ(c.Config(u"AuthTagLength"), u"96");
    EXPECT_EQ(c.Config(u"AdditionalAuthData"), u"00FF");
    EXPECT_EQ(c.Config(u"includeAuthTag"), u"1");
    EXPECT_EQ(c.Config(u"TeaRounds"), u"32");
    EXPECT_EQ(c.Config(u"KeyPasswordSalt"), u"s1");
    // BlockSize can be set only to the value the algorithm already has; it is accepted for AES at
    // 128 and refused at 64.
    EXPECT_NO_THROW(c.Config(u"BlockSize=128"));
    expectFailure([&] { c.Config(u"BlockSize=64"); }, tc::kInvalidSettingValue,
                  "Block size is not valid for this algorithm.");
    // Blanks are trimmed from the value but not from the name, so a blank before "=" makes the
    // name unknown.
    expectFailure([&] { c.Config(u"KeyPasswordSalt =x"); }, -1, "Unknown config setting.");
}

// Changes the settings away from their defaults and runs an operation first, so that Reset has
// something to clear. Input, output, password, key, IV and salt are emptied, and mode, padding,
// UseHex and iterations return to their defaults.
TEST(CipherSettings, ResetClearsDataAndReturnsDefaultsButKeepsSomeSettings) {
    tc::TipcBlowfish c;
    c.Config(u"KeyPasswordAlgorithm=HMAC-SHA1");
    c.Config(u"KeyPasswordSalt=ABCD");
    c.Config(u"DigestPasswordIterations=1");
    c.Config(u"KeySize=64");
    c.Config(u"IncludeIV=1");
    c.setCipherMode(tc::cmOFB);
    c.setPaddingMode(tc::pmISO10126);
    c.setUseHex(true);
    c.setKeyPassword(u"pw");
    c.setInputMessage(u"data");
    c.Encrypt();
    // Without a key at this point, the check for an empty key after Reset would prove nothing.
    ASSERT_FALSE(c.Key().empty());

    c.Reset();
    EXPECT_TRUE(c.InputMessage().empty());
    EXPECT_TRUE(c.OutputMessage().empty());
    EXPECT_TRUE(c.KeyPassword().empty());
    EXPECT_TRUE(c.Key().empty());
    EXPECT_TRUE(c.IV().empty());
    EXPECT_EQ(c.Config(u"KeyPasswordSalt"), u"");
    EXPECT_EQ(c.CipherMode(), tc::cmCBC);
    EXPECT_EQ(c.PaddingMode(), tc::pmPKCS7);
    EXPECT_FALSE(c.UseHex());
    EXPECT_EQ(c.Config(u"DigestPasswordIterations"), u"-1");
    // From here on come the settings that survive. After Reset a caller has to give the salt and
    // iterations again, but still works with the algorithm, KeySize and IncludeIV chosen before.
    EXPECT_EQ(c.Config(u"KeyPasswordAlgorithm"), u"HMAC-SHA1");
    EXPECT_EQ(c.Config(u"KeySize"), u"64");
    EXPECT_EQ(c.Config(u"BlockSize"), u"64");
    EXPECT_EQ(c.Config(u"IncludeIV"), u"1");
}

// ---------------------------------------------------------------------------
// The filler generator of each class starts at state 0 with the process. The
// test runs in a freshly started child process so that no other test has
// advanced the generators before.

namespace {

// Encrypts the single byte 41 and decrypts it without padding removal, so the filler becomes
// visible. In a 16-byte block each call uses 14 filler bytes, and the count 0F ends it.
std::string paddedBlockOfOneByte(tc::TipcCipher& c) {
    c.setKey(Bytes(keyBytesOf(c), 0x01));
    // The IV must be given here: an empty one would be drawn from the same generator and use up
    // the first bytes the test wants to see.
    c.setIV(Bytes(c.blockBytes(), 0x02));
    c.setPaddingMode(tc::pmISO10126);
    c.setInputMessage(u"A");
    c.Encrypt();
    c.setPaddingMode(tc::pmNone);
    c.setInputMessageBytes(Bytes(c.outputMessageBytes()));
    c.Decrypt();
    return hexOf(c.outputMessageBytes());
}

[[noreturn]] void reportFillerOfFreshClasses() {
    tc::TipcAES first;
    tc::TipcAES second;
    tc::TipcTwofish otherClass;
    // The order of these calls is part of the expectation: first takes the AES generator's opening
    // bytes and second what follows. Twofish has a generator of its own and starts from the
    // beginning.
    const std::string a = paddedBlockOfOneByte(first);
    const std::string b = paddedBlockOfOneByte(second);
    const std::string t = paddedBlockOfOneByte(otherClass);
    std::fprintf(stderr, "first=%s second=%s twofish=%s\n", a.c_str(), b.c_str(), t.c_str());
    // The parent waits for the child to exit with code 0 and reads its stderr, so the function
    // must end the process and not return into the test.
    std::exit(0);
}

}  // namespace

TEST(CipherFillerDeathTest, FirstFillerBytesOfAFreshProcess) {
    // "threadsafe" re-runs the test program for the child, so its generators
    // are those of a new process even when other tests ran before in this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The filler starts C3 7A 55 C4 and its 14th byte is E6. The second AES component goes on from
    // there: 230 * -3 + 195 = -495, which is 11 modulo 256, its first filler byte. The last
    // argument is matched against the child's stderr.
    EXPECT_EXIT(reportFillerOfFreshClasses(), testing::ExitedWithCode(0),
                "first=41C37A55C4775EA9C86B823D0C9FE60F "
                "second=411190138A2554C76E7958BB920D9C0F "
                "twofish=41C37A55C4775EA9C86B823D0C9FE60F");
}
