// TipcHash: published digests and HMAC values for every algorithm, the Keccak
// padding against a small reference sponge, HashValue presentation, the
// engine states, Config settings, files and errors.
#include "crypto/hash.h"
#include "crypto/hex.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::HashEngineState;
using tc::Text;
using tc::TipcHash;

namespace {

// Joins n copies of s; n of zero or less gives an empty string, which the length 0 in the
// DigestLoop test relies on.
std::string repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

Bytes bytesOf(const std::string& s) {
    return tc::toBytes(s);
}

// Builds a fresh TipcHash for each call, so no key, message or SHA3Version carries over from one
// case to the next. The algorithm, version, message and key are all in place before ComputeHash
// runs. The key is set for unkeyed algorithms too, which lets KeyOnlyMattersForHmac show that it
// has no effect there. The result is upper-case hex, because EncodeHash is on by default.
std::string hashHex(int algorithm, const std::string& message, const std::string& key = {},
                    int sha3Version = 1) {
    TipcHash h;
    h.setAlgorithm(algorithm);
    h.Config(u"SHA3Version=" + tc::utf8ToUtf16(std::to_string(sha3Version)));
    h.setInputMessageBytes(bytesOf(message));
    h.setKeyBytes(bytesOf(key));
    h.ComputeHash();
    return tc::utf16ToUtf8(h.HashValue());
}

const std::string kAbc = "abc";
// 56 bytes, or 448 bits. With a 64-byte block, the 0x80 marker and the 8-byte length no longer fit
// behind it (56 + 1 + 8 = 65), so the padding spills into a second block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes, or 896 bits: the same spill for the 128-byte blocks of SHA-384 and SHA-512, where the
// length field takes 16 bytes (112 + 1 + 16 = 129). The adjacent literals join into one string
// without a break.
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopq"
    "rs"
    "mnopqrstnopqrstu";
// 62 characters, so in a 64-byte block there is room for the marker byte but not for the length
// field.
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 10 characters times 8 gives 80 bytes, so the data itself runs past one 64-byte block.
const std::string kDigits = repeat("1234567890", 8);
const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";

}  // namespace

// One row of the known-answer tables. The name becomes the end of the test's name, so it may hold
// only letters, digits and underscores and must be unique within its suite. The digest must be in
// upper-case hex, since it is compared as text with what HashValue returns. An empty key stands
// for an unkeyed algorithm or for none given. The sha3Version picks the padding of the SHA3
// algorithms: 1 is the Keccak submission's, 2 that of FIPS 202, and the one row with 0 expects the
// same digest as 1.
struct DigestCase {
    const char* name;
    int algorithm;
    std::string message, key;
    int sha3Version;
    std::string digest;
};

// Carries no state of its own. The suites below share its single test body and differ in their
// tables, so a new algorithm needs rows here and no new test code.
class HashKnownAnswer : public testing::TestWithParam<DigestCase> {};

TEST_P(HashKnownAnswer, MatchesPublishedDigest) {
    const auto& p = GetParam();
    EXPECT_EQ(hashHex(p.algorithm, p.message, p.key, p.sha3Version), p.digest);
}

// SHA-1 and SHA-2, including SHA-512/224 and SHA-512/256: the examples of FIPS 180-4
// (NIST's "abc", 448-bit and 896-bit messages).
INSTANTIATE_TEST_SUITE_P(
    Fips180, HashKnownAnswer,
    testing::Values(
        DigestCase{"Sha1Abc", tc::haSHA1, kAbc, "", 1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        DigestCase{"Sha1Empty", tc::haSHA1, "", "", 1, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        DigestCase{"Sha1_448", tc::haSHA1, k448, "", 1, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        DigestCase{"Sha224Abc", tc::haSHA224, kAbc, "", 1,
                   "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7"},
        DigestCase{"Sha224_448", tc::haSHA224, k448, "", 1,
                   "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525"},
        DigestCase{"Sha256Abc", tc::haSHA256, kAbc, "", 1,
                   "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        DigestCase{"Sha256Empty", tc::haSHA256, "", "", 1,
                   "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        DigestCase{"Sha256_448", tc::haSHA256, k448, "", 1,
                   "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        DigestCase{"Sha384Abc", tc::haSHA384, kAbc, "", 1,
                   "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED"
                   "8086072BA1E7CC2358BAECA134C825A7"},
        DigestCase{"Sha384_896", tc::haSHA384, k896, "", 1,
                   "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712"
                   "FCC7C71A557E2DB966C3E9FA91746039"},
        DigestCase{"Sha512Abc", tc::haSHA512, kAbc, "", 1,
                   "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                   "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
        DigestCase{"Sha512_896", tc::haSHA512, k896, "", 1,
                   "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018"
                   "501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
        DigestCase{"Sha512_224Abc", tc::haSHA512_224, kAbc, "", 1,
                   "4634270F707B6A54DAAE7530460842E20E37ED265CEEE9A43E8924AA"},
        DigestCase{"Sha512_224_896", tc::haSHA512_224, k896, "", 1,
                   "23FEC5BB94D60B23308192640B0C453335D664734FE40E7268674AF9"},
        DigestCase{"Sha512_256Abc", tc::haSHA512_256, kAbc, "", 1,
                   "53048E2681941EF99B2E29B76B4C7DABE4C2D0C634FC6D46E0E2F13107E7AF23"},
        DigestCase{"Sha512_256_896", tc::haSHA512_256, k896, "", 1,
                   "3928E184FB8690F840DA3988121D31BE65CB9D3EF83EE6146FEAC861E19B563A"},
        // haMD5SHA1 is MD5 followed by SHA-1 of the same input (RFC 1321 and FIPS 180-4 "abc").
        DigestCase{"Md5Sha1Abc", tc::haMD5SHA1, kAbc, "", 1,
                   "900150983CD24FB0D6963F7D28E17F72A9993E364706816ABA3E25717850C26C9CD0D89D"}),
    [](const auto& row) { return std::string(row.param.name); });

// MD2: RFC 1319 appendix A.5; MD4: RFC 1320 appendix A.5; MD5: RFC 1321 appendix A.5.
INSTANTIATE_TEST_SUITE_P(
    RfcTestSuites, HashKnownAnswer,
    testing::Values(
        DigestCase{"Md2Empty", tc::haMD2, "", "", 1, "8350E5A3E24C153DF2275C9F80692773"},
        DigestCase{"Md2A", tc::haMD2, "a", "", 1, "32EC01EC4A6DAC72C0AB96FB34C0B5D1"},
        DigestCase{"Md2Abc", tc::haMD2, kAbc, "", 1, "DA853B0D3F88D99B30283A69E6DED6BB"},
        DigestCase{"Md2MessageDigest", tc::haMD2, "message digest", "", 1,
                   "AB4F496BFB2A530B219FF33031FE06B0"},
        DigestCase{"Md2Alphabet", tc::haMD2, kAlphabet, "", 1, "4E8DDFF3650292AB5A4108C3AA47940B"},
        DigestCase{"Md2Alnum", tc::haMD2, kAlnum, "", 1, "DA33DEF2A42DF13975352846C30338CD"},
        DigestCase{"Md2Digits", tc::haMD2, kDigits, "", 1, "D5976F79D83D3A0DC9806C3C66F3EFD8"},
        DigestCase{"Md4Empty", tc::haMD4, "", "", 1, "31D6CFE0D16AE931B73C59D7E0C089C0"},
        DigestCase{"Md4A", tc::haMD4, "a", "", 1, "BDE52CB31DE33E46245E05FBDBD6FB24"},
        DigestCase{"Md4Abc", tc::haMD4, kAbc, "", 1, "A448017AAF21D8525FC10AE87AA6729D"},
        DigestCase{"Md4MessageDigest", tc::haMD4, "message digest", "", 1,
                   "D9130A8164549FE818874806E1C7014B"},
        DigestCase{"Md4Alphabet", tc::haMD4, kAlphabet, "", 1, "D79E1C308AA5BBCDEEA8ED63DF412DA9"},
        DigestCase{"Md4Alnum", tc::haMD4, kAlnum, "", 1, "043F8582F241DB351CE627E153E7F0E4"},
        DigestCase{"Md4Digits", tc::haMD4, kDigits, "", 1, "E33B4DDC9C38F2199C3E7B164FCC0536"},
        DigestCase{"Md5Empty", tc::haMD5, "", "", 1, "D41D8CD98F00B204E9800998ECF8427E"},
        DigestCase{"Md5A", tc::haMD5, "a", "", 1, "0CC175B9C0F1B6A831C399E269772661"},
        DigestCase{"Md5Abc", tc::haMD5, kAbc, "", 1, "900150983CD24FB0D6963F7D28E17F72"},
        DigestCase{"Md5MessageDigest", tc::haMD5, "message digest", "", 1,
                   "F96B697D7CB7938D525A2F31AAF161D0"},
        DigestCase{"Md5Alphabet", tc::haMD5, kAlphabet, "", 1, "C3FCD3D76192E4007DFB496CCA67E13B"},
        DigestCase{"Md5Alnum", tc::haMD5, kAlnum, "", 1, "D174AB98D277D9F5A5611C2C9F419D9F"},
        DigestCase{"Md5Digits", tc::haMD5, kDigits, "", 1, "57EDF4A22BE3C955AC49DA2E2107B67A"}),
    [](const auto& row) { return std::string(row.param.name); });

// RIPEMD-160: the test vectors published by its authors (Dobbertin, Bosselaers, Preneel).
INSTANTIATE_TEST_SUITE_P(
    Ripemd160Authors, HashKnownAnswer,
    testing::Values(
        DigestCase{"Empty", tc::haRIPEMD160, "", "", 1, "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
        DigestCase{"A", tc::haRIPEMD160, "a", "", 1, "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
        DigestCase{"Abc", tc::haRIPEMD160, kAbc, "", 1, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        DigestCase{"MessageDigest", tc::haRIPEMD160, "message digest", "", 1,
                   "5D0689EF49D2FAE572B881B123A85FFA21595F36"},
        DigestCase{"Alphabet", tc::haRIPEMD160, kAlphabet, "", 1,
                   "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
        DigestCase{"Msg448", tc::haRIPEMD160, k448, "", 1,
                   "12A053384A9C0C88E405A06C27DCF49ADA62EB2B"},
        DigestCase{"Alnum", tc::haRIPEMD160, kAlnum, "", 1,
                   "B0E20B6E3116640286ED3A87A5713079B21F5189"},
        DigestCase{"Digits", tc::haRIPEMD160, kDigits, "", 1,
                   "9B752E45573D4B39F4DBD3323CAB82BF63326BFB"}),
    [](const auto& row) { return std::string(row.param.name); });

// Keccak of the empty text with the submission's padding (the Keccak team's
// reference values for Keccak-224/256/384/512), and FIPS 202 appendix-A
// SHA3-224/256/384/512 of the empty text for SHA3Version 2.
INSTANTIATE_TEST_SUITE_P(
    KeccakAndSha3, HashKnownAnswer,
    testing::Values(DigestCase{"Keccak224Empty", tc::haSHA3_224, "", "", 1,
                               "F71837502BA8E10837BDD8D365ADB85591895602FC552B48B7390ABD"},
                    DigestCase{"Keccak256Empty", tc::haSHA3_256, "", "", 1,
                               "C5D2460186F7233C927E7DB2DCC703C0E500B653CA82273B7BFAD8045D85A470"},
                    DigestCase{"Keccak384Empty", tc::haSHA3_384, "", "", 1,
                               "2C23146A63A29ACF99E73B88F8C24EAA7DC60AA771780CCC006AFBFA8FE2479B"
                               "2DD2B21362337441AC12B515911957FF"},
                    DigestCase{"Keccak512Empty", tc::haSHA3_512, "", "", 1,
                               "0EAB42DE4C3CEB9235FC91ACFFE746B29C29A8C366B7C60E4E67C466F36A4304"
                               "C00FA9CAF9D87976BA469BCBE06713B435F091EF2769FB160CDAB33D3670680E"},
                    DigestCase{"Keccak256EmptyVersion0", tc::haSHA3_256, "", "", 0,
                               "C5D2460186F7233C927E7DB2DCC703C0E500B653CA82273B7BFAD8045D85A470"},
                    DigestCase{"Sha3_224Empty", tc::haSHA3_224, "", "", 2,
                               "6B4E03423667DBB73B6E15454F0EB1ABD4597F9A1B078E3F5B5A6BC7"},
                    DigestCase{"Sha3_256Empty", tc::haSHA3_256, "", "", 2,
                               "A7FFC6F8BF1ED76651C14756A061D662F580FF4DE43B49FA82D80A4B80F8434A"},
                    DigestCase{"Sha3_384Empty", tc::haSHA3_384, "", "", 2,
                               "0C63A75B845E4F7D01107D852E4C2485C51A50AAAA94FC61995E71BBEE983A2A"
                               "C3713831264ADB47FB6BD1E058D5F004"},
                    DigestCase{"Sha3_512Empty", tc::haSHA3_512, "", "", 2,
                               "A69F73CCA23A9AC5C8B567DC185A756E97C982164FE25859E0D1DCC1475C80A6"
                               "15B2123AF1F5F94C11E3E9402C3AC558F500199D95B6D3E301758586281DCD26"}),
    [](const auto& row) { return std::string(row.param.name); });

// HMAC-SHA224..512: RFC 4231 test cases 1, 2 and 6 (6 has a 131-byte key, hashed first).
INSTANTIATE_TEST_SUITE_P(
    Rfc4231, HashKnownAnswer,
    testing::Values(
        DigestCase{"Sha224Case1", tc::haHMACSHA224, "Hi There", std::string(20, '\x0b'), 1,
                   "896FB1128ABBDF196832107CD49DF33F47B4B1169912BA4F53684B22"},
        DigestCase{"Sha256Case1", tc::haHMACSHA256, "Hi There", std::string(20, '\x0b'), 1,
                   "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7"},
        DigestCase{"Sha384Case1", tc::haHMACSHA384, "Hi There", std::string(20, '\x0b'), 1,
                   "AFD03944D84895626B0825F4AB46907F15F9DADBE4101EC682AA034C7CEBC59C"
                   "FAEA9EA9076EDE7F4AF152E8B2FA9CB6"},
        DigestCase{"Sha512Case1", tc::haHMACSHA512, "Hi There", std::string(20, '\x0b'), 1,
                   "87AA7CDEA5EF619D4FF0B4241A1D6CB02379F4E2CE4EC2787AD0B30545E17CDE"
                   "DAA833B7D6B8A702038B274EAEA3F4E4BE9D914EEB61F1702E696C203A126854"},
        DigestCase{"Sha224Case2", tc::haHMACSHA224, "what do ya want for nothing?", "Jefe", 1,
                   "A30E01098BC6DBBF45690F3A7E9E6D0F8BBEA2A39E6148008FD05E44"},
        DigestCase{"Sha256Case2", tc::haHMACSHA256, "what do ya want for nothing?", "Jefe", 1,
                   "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843"},
        DigestCase{"Sha384Case2", tc::haHMACSHA384, "what do ya want for nothing?", "Jefe", 1,
                   "AF45D2E376484031617F78D2B58A6B1B9C7EF464F5A01B47E42EC3736322445E"
                   "8E2240CA5E69E2C78B3239ECFAB21649"},
        DigestCase{"Sha512Case2", tc::haHMACSHA512, "what do ya want for nothing?", "Jefe", 1,
                   "164B7A7BFCF819E2E395FBE73B56E0A387BD64222E831FD610270CD7EA250554"
                   "9758BF75C05A994A6D034F65F8F0E6FDCAEAB1A34D4A6B4B636E070A38BCE737"},
        DigestCase{"Sha224Case6", tc::haHMACSHA224,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(131, '\xaa'), 1,
                   "95E9A0DB962095ADAEBE9B2D6F0DBCE2D499F112F2D2B7273FA6870E"},
        DigestCase{"Sha256Case6", tc::haHMACSHA256,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(131, '\xaa'), 1,
                   "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54"},
        DigestCase{"Sha384Case6", tc::haHMACSHA384,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(131, '\xaa'), 1,
                   "4ECE084485813E9088D2C63A041BC5B44F9EF1012A2B588F3CD11F05033AC4C6"
                   "0C2EF6AB4030FE8296248DF163F44952"},
        DigestCase{"Sha512Case6", tc::haHMACSHA512,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(131, '\xaa'), 1,
                   "80B24263C7C1A3EBB71493C1DD7BE8B49B46D1F41B4AEEC1121B013783F8F352"
                   "6B56D037E05F2598BD0FD2215D6A1E5295E64F73F63F0AEC8B915A985D786598"}),
    [](const auto& row) { return std::string(row.param.name); });

// HMAC-MD5 and HMAC-SHA1: RFC 2202 test cases 1, 2 and 6; HMAC-RIPEMD160: RFC 2286
// test cases 1, 2 and 6.
INSTANTIATE_TEST_SUITE_P(
    Rfc2202And2286, HashKnownAnswer,
    testing::Values(
        DigestCase{"Md5Case1", tc::haHMACMD5, "Hi There", std::string(16, '\x0b'), 1,
                   "9294727A3638BB1C13F48EF8158BFC9D"},
        DigestCase{"Md5Case2", tc::haHMACMD5, "what do ya want for nothing?", "Jefe", 1,
                   "750C783E6AB0B503EAA86E310A5DB738"},
        DigestCase{"Md5Case6", tc::haHMACMD5,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(80, '\xaa'), 1, "6B1AB7FE4BD7BF8F0B62E6CE61B9D0CD"},
        DigestCase{"Sha1Case1", tc::haHMACSHA1, "Hi There", std::string(20, '\x0b'), 1,
                   "B617318655057264E28BC0B6FB378C8EF146BE00"},
        DigestCase{"Sha1Case2", tc::haHMACSHA1, "what do ya want for nothing?", "Jefe", 1,
                   "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79"},
        DigestCase{"Sha1Case6", tc::haHMACSHA1,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(80, '\xaa'), 1, "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        DigestCase{"Ripemd160Case1", tc::haHMACRIPEMD160, "Hi There", std::string(20, '\x0b'), 1,
                   "24CB4BD67D20FC1A5D2ED7732DCC39377F0A5668"},
        DigestCase{"Ripemd160Case2", tc::haHMACRIPEMD160, "what do ya want for nothing?", "Jefe", 1,
                   "DDA6C0213A485A9E24F4742064A7F033B43C4069"},
        DigestCase{"Ripemd160Case6", tc::haHMACRIPEMD160,
                   "Test Using Larger Than Block-Size Key - Hash Key First",
                   std::string(80, '\xaa'), 1, "6466CA07AC5EAC29E1BD523E5ADA7605B791FD8B"}),
    [](const auto& row) { return std::string(row.param.name); });

namespace {

// A deliberately plain Keccak-f[1600] sponge (FIPS 202 section 3), to check the
// padding of the component independently of the library that implements it.
class ReferenceSponge {
public:
    // Pads the message, absorbs it block by block and reads the digest from the state. The rate is
    // the block size in bytes and must not be zero. The output is taken in one go without a
    // further permutation, so outBytes must not exceed the rate; the largest case used is 64 bytes
    // at a rate of 72.
    static Bytes digest(const Bytes& msg, std::size_t rate, std::size_t outBytes,
                        std::uint8_t domain) {
        // The 1600-bit state as 25 lanes of 64 bits, with lane (x, y) at index x + 5 * y. It has
        // to start at zero, because blocks are XORed into it.
        std::uint64_t a[25] = {};
        Bytes padded = msg;
        // pad10*1 with the domain bits in front: 0x01 (Keccak submission) or 0x06 (SHA-3).
        padded.push_back(domain);
        while (padded.size() % rate) padded.push_back(0);
        // An OR and not another push_back, since the closing bit may share its byte with the
        // domain bits. With a rate of 136 and 135 message bytes, the domain byte 0x06 is already
        // the last one and becomes 0x86. With 136 message bytes, the domain byte opens a second
        // block and the 0x80 lands in byte 271.
        padded.back() |= 0x80;
        // The size is a non-zero multiple of the rate here, because the domain byte is appended
        // even to an empty message. That message therefore still absorbs one block, and padded[off
        // + i] stays within the buffer.
        for (std::size_t off = 0; off < padded.size(); off += rate) {
            // Bytes enter the lanes in little-endian order: byte 9 goes to lane 1, shifted left by
            // 8. Only the first rate bytes of the state are touched; the rest, 64 of 200 bytes at
            // a rate of 136, is the capacity and changes through permute alone.
            for (std::size_t i = 0; i < rate; ++i)
                a[i / 8] ^= static_cast<std::uint64_t>(padded[off + i]) << (8 * (i % 8));
            permute(a);
        }
        Bytes out(outBytes);
        // Reads the lanes back in the same little-endian order as the absorbing loop, so the
        // result does not depend on the byte order of the machine.
        for (std::size_t i = 0; i < outBytes; ++i)
            out[i] = static_cast<std::uint8_t>(a[i / 8] >> (8 * (i % 8)));
        return out;
    }

private:
    // Shifting a 64-bit value by 64 is undefined in C++, so n == 0 returns x as it is. n must stay
    // below 64; the callers pass 1 or a value reduced modulo 64.
    static std::uint64_t rol(std::uint64_t x, unsigned n) {
        return n ? (x << n) | (x >> (64 - n)) : x;
    }
    // Round constants from the LFSR of FIPS 202 algorithm 5, offsets from section 3.2.2.
    static bool rc(unsigned t) {
        // The bit sequence repeats after 255 steps, and step 0 gives 1. permute asks for t up to 6
        // + 7 * 23 = 167, so it stays within the first period.
        if (t % 255 == 0) return true;
        // Holds the register as a polynomial over GF(2). Each step multiplies by x, and when bit 8
        // appears, the XOR with 0x171 (x^8 + x^6 + x^5 + x^4 + 1) clears it again. The output is
        // the lowest bit. For t = 1 to 7 the single bit just moves up and the result is 0; at t =
        // 8, 0x100 ^ 0x171 = 0x71 and the result is 1.
        unsigned r = 1;
        for (unsigned i = 1; i <= t % 255; ++i) {
            r <<= 1;
            if (r & 0x100) r ^= 0x171;
        }
        return r & 1;
    }
    // Applies the 24 rounds in place. Within a round the order is fixed: theta mixes the column
    // parities in, rho and pi rotate and move the lanes into b, chi combines the rows of b back
    // into a, and iota adds the round constant. Swapping any of these steps gives a different
    // permutation.
    static void permute(std::uint64_t a[25]) {
        for (unsigned round = 0; round < 24; ++round) {
            std::uint64_t c[5], b[25];
            // All five column parities must be taken before the next loop changes any lane,
            // because each column is altered by the parities of its two neighbours. There, (x + 4)
            // % 5 means x - 1 without going negative.
            for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
            for (int x = 0; x < 5; ++x)
                for (int y = 0; y < 5; ++y) a[x + 5 * y] ^= c[(x + 4) % 5] ^ rol(c[(x + 1) % 5], 1);
            // rho and pi
            int x = 1, y = 0;
            // Lane (0, 0) is neither rotated nor moved, and the walk below never reaches it:
            // starting at (1, 0), its 24 steps visit the other 24 lanes once each.
            b[0] = a[0];
            for (unsigned t = 0; t < 24; ++t) {
                // Follows the lane from its old place to its new one, which is also the source of
                // the next step. At t = 0, lane (1, 0) goes to (0, 2): b[10] = rol(a[1], 1). At t
                // = 1, lane (0, 2) goes to (2, 1): b[7] = rol(a[10], 3). Both new coordinates are
                // computed before x and y are overwritten, since ny needs the old x.
                const int nx = y, ny = (2 * x + 3 * y) % 5;
                b[nx + 5 * ny] = rol(a[x + 5 * y], ((t + 1) * (t + 2) / 2) % 64);
                x = nx;
                y = ny;
            }
            // Chi reads b and writes a, so each lane is computed from the unchanged values of its
            // row. Done in place, later lanes of the row would see results already replaced.
            for (int yy = 0; yy < 5; ++yy)
                for (int xx = 0; xx < 5; ++xx)
                    a[xx + 5 * yy] =
                        b[xx + 5 * yy] ^ (~b[(xx + 1) % 5 + 5 * yy] & b[(xx + 2) % 5 + 5 * yy]);
            // The constant can have bits only at positions 2^j - 1: 0, 1, 3, 7, 15, 31 and 63. In
            // round 1, t runs from 7 to 13 and rc is true for 8, 10 and 11, so j is 1, 3 and 4 and
            // the constant is 0x8082.
            for (unsigned j = 0; j <= 6; ++j)
                if (rc(j + 7 * round)) a[0] ^= std::uint64_t{1} << ((1u << j) - 1);
        }
    }
};

}  // namespace

// The rate and digestBytes are both in bytes and belong together: the rate is 200 - 2 *
// digestBytes, so a 32-byte digest goes with 136 and a 64-byte digest with 72. The name has to be
// fit for a test name, as in DigestCase.
struct SpongeCase {
    const char* name;
    int algorithm;
    std::size_t rate, digestBytes;
};

// Runs the component and ReferenceSponge on the same message and compares raw digests. No
// published value is needed, so lengths can be chosen freely around each rate.
class KeccakPadding : public testing::TestWithParam<SpongeCase> {};

// Around the block boundary: one byte left (padding 0x81), a full block (a
// whole extra block of padding), and the neighbours.
TEST_P(KeccakPadding, MatchesReferenceSpongeAroundTheRate) {
    const auto [name, algorithm, rate, digestBytes] = GetParam();
    for (int version : {1, 2})
        for (std::size_t n : {std::size_t{0}, rate - 2, rate - 1, rate, rate + 1, 2 * rate}) {
            Bytes msg(n);
            // The factor 7 is odd, so the values do not repeat within 256 bytes; a swapped, lost
            // or repeated byte changes the message and so the digest.
            for (std::size_t i = 0; i < n; ++i) msg[i] = static_cast<std::uint8_t>(i * 7 + 1);
            TipcHash h;
            h.setAlgorithm(algorithm);
            h.Config(version == 2 ? u"SHA3Version=2" : u"SHA3Version=1");
            h.setInputMessageBytes(msg);
            h.ComputeHash();
            const Bytes expected =
                ReferenceSponge::digest(msg, rate, digestBytes, version == 2 ? 0x06 : 0x01);
            // hashValueBytes is raw here because HashValue has not been called since ComputeHash.
            // Reading HashValue first would leave hex text in it, and the comparison would fail.
            EXPECT_EQ(h.hashValueBytes(), expected) << name << " v" << version << " n " << n;
        }
}

INSTANTIATE_TEST_SUITE_P(AllRates, KeccakPadding,
                         testing::Values(SpongeCase{"Keccak224", tc::haSHA3_224, 144, 28},
                                         SpongeCase{"Keccak256", tc::haSHA3_256, 136, 32},
                                         SpongeCase{"Keccak384", tc::haSHA3_384, 104, 48},
                                         SpongeCase{"Keccak512", tc::haSHA3_512, 72, 64}),
                         [](const auto& row) { return std::string(row.param.name); });

// Ties the reference itself to a published digest. Without this, an error in ReferenceSponge would
// show up as a failure of the component in the tests above.
TEST(KeccakPadding, ReferenceSpongeAgreesWithPublishedKeccak256) {
    EXPECT_EQ(tc::toStdString(tc::hexEncode(ReferenceSponge::digest({}, 136, 32, 0x01))),
              "C5D2460186F7233C927E7DB2DCC703C0E500B653CA82273B7BFAD8045D85A470");
}

TEST(TipcHash, DefaultsAndSizes) {
    TipcHash h;
    EXPECT_EQ(h.Algorithm(), tc::haSHA256);
    EXPECT_TRUE(h.EncodeHash());
    EXPECT_EQ(h.state(), HashEngineState::HashReady);
    EXPECT_EQ(h.Config(u"HashSize"), u"256");
    // The name is given in lower case on purpose: setting names are matched without regard to
    // case.
    EXPECT_EQ(h.Config(u"sha3version"), u"1");
    EXPECT_TRUE(h.HashValue().empty());
    // Indexed by algorithm number, so the order must follow the numbering, and a new algorithm
    // needs its entry here because the loop runs up to kHashAlgorithmCount. The 288 is MD5 plus
    // SHA-1, 128 + 160 bits.
    const int bits[] = {160, 224, 256, 384, 512, 128, 128, 128, 160, 288, 128, 160,
                        224, 256, 384, 512, 160, 224, 256, 384, 512, 224, 256};
    for (int a = 0; a < tc::kHashAlgorithmCount; ++a) {
        h.setAlgorithm(a);
        EXPECT_EQ(h.Config(u"HashSize"), tc::utf8ToUtf16(std::to_string(bits[a]))) << a;
        h.ComputeHash();
        // Checks the size reported by Config against the digest really produced, here for an empty
        // message and an empty key.
        EXPECT_EQ(h.hashValueBytes().size() * 8, static_cast<std::size_t>(bits[a])) << a;
    }
}

// Checks only the length, two characters per digest byte, and the upper-case hex alphabet. The
// digest of the non-ASCII message is not compared, so the test does not depend on how that text is
// turned into bytes.
TEST(TipcHash, SystemInstancesGiveHexOfTheExpectedLength) {
    for (auto [algorithm, chars] :
         {std::pair{tc::haSHA256, 64}, std::pair{tc::haSHA3_256, 64}, std::pair{tc::haSHA3_384, 96},
          std::pair{tc::haHMACSHA512, 128}}) {
        TipcHash h;
        h.setAlgorithm(algorithm);
        h.setInputMessage(u"Gr\u00fc\u00dfe");
        h.setKey(u"key");
        h.ComputeHash();
        const Text v = h.HashValue();
        EXPECT_EQ(v.size(), static_cast<std::size_t>(chars));
        EXPECT_EQ(v.find_first_not_of(u"0123456789ABCDEF"), Text::npos);
    }
}

TEST(TipcHash, UnsupportedAlgorithmIsRefusedAndKeepsTheOldOne) {
    TipcHash h;
    h.setAlgorithm(tc::haMD5);
    // Valid numbers run from 0 to 22, so -1 and 23 are the nearest values outside on either side.
    for (int bad : {-1, 23, 1000}) {
        try {
            h.setAlgorithm(bad);
            // FAIL records the failure and returns from the test, so a setter that does not throw
            // ends the test here and the catch block is not entered.
            FAIL() << bad;
        } catch (const tc::EIPCCore& e) {
            EXPECT_EQ(e.Code, 101);
            EXPECT_STREQ(e.what(), "101: Unsupported algorithm");
        }
        EXPECT_EQ(h.Algorithm(), tc::haMD5);
    }
    // LastError holds the message alone; the "101: " in front of it belongs to the exception's
    // what() text.
    EXPECT_EQ(h.Config(u"LastError"), u"Unsupported algorithm");
}

TEST(TipcHash, ConfigSettings) {
    TipcHash h;
    try {
        // HashSize can be read but not set: it follows from the algorithm, and an assignment is
        // answered with the same error as an unknown name.
        h.Config(u"HashSize=512");
        FAIL();
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, -1);
        EXPECT_STREQ(e.what(), "-1: Unknown config setting.");
    }
    // A successful assignment returns empty text; the new value has to be read back with a
    // separate call.
    EXPECT_EQ(h.Config(u"SHA3Version=2"), u"");
    EXPECT_EQ(h.Config(u"SHA3Version"), u"2");
    h.Reset();
    EXPECT_EQ(h.Config(u"SHA3Version"), u"2");  // Reset keeps it
    EXPECT_EQ(h.Config(u"CodePage"), u"0");
    EXPECT_THROW(h.Config(u"NoSuchSetting"), tc::EIPCCore);
}

// Follows one digest through its forms without computing it again. The stored value is 32 raw
// bytes after ComputeHash, 64 hex characters once HashValue has been read with EncodeHash on, and
// 32 raw bytes again after a read with it off. The repeated read guards against encoding twice,
// which would give 128 characters.
TEST(TipcHash, HashValuePresentation) {
    TipcHash h;
    h.setInputMessage(u"abc");
    h.ComputeHash();
    EXPECT_EQ(h.hashValueBytes().size(), 32u);  // raw right after ComputeHash
    const Text hex = u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    EXPECT_EQ(h.HashValue(), hex);
    EXPECT_EQ(h.HashValue(), hex);  // a second read returns the same text
    EXPECT_EQ(h.hashValueBytes().size(), 64u);
    h.setEncodeHash(false);
    // The expected bytes come from decoding the published hex text. Byte 29 of this digest is
    // 0x00, so text handling that stops at a NUL would cut the raw value short.
    const Bytes raw = tc::hexDecode(tc::toBytes(tc::utf16ToUtf8(hex)));
    EXPECT_EQ(h.HashValue().size(), 32u);  // one character per byte, 0x00 included
    EXPECT_EQ(h.hashValueBytes(), raw);
    h.setEncodeHash(true);
    EXPECT_EQ(h.HashValue(), hex);
}

TEST(TipcHash, RawReadKeepsEveryByte) {
    TipcHash h;
    h.setEncodeHash(false);
    h.setAlgorithm(tc::haMD5);
    h.setInputMessage(u"abc");
    h.ComputeHash();
    const Text t = h.HashValue();
    // An ASSERT, since the lines below index into t. The MD5 of "abc" starts with 0x90 0x01. A
    // lone 0x90 is not valid UTF-8, so U+0090 shows that bytes map one to one onto characters and
    // are not decoded as text.
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[0], u'\u0090');
    EXPECT_EQ(t[1], u'\u0001');
}

TEST(TipcHash, KeyOnlyMattersForHmac) {
    for (int a : {tc::haSHA256, tc::haSHA3_256, tc::haSHA3_384}) {
        EXPECT_EQ(hashHex(a, "message", "one key"), hashHex(a, "message", "another key")) << a;
    }
    TipcHash h;
    h.setAlgorithm(tc::haHMACSHA512);
    h.setInputMessage(u"message");
    h.setKey(u"one");
    h.ComputeHash();
    const Text first = h.HashValue();
    // Computes again with nothing set in between: message and key must survive a computation, and
    // the previous digest must not flow into the next.
    h.ComputeHash();
    EXPECT_EQ(h.HashValue(), first);  // nothing is chained
    h.setKey(u"two");                 // takes effect at the next computation
    h.ComputeHash();
    EXPECT_NE(h.HashValue(), first);
}

// HMAC replaces a key longer than the hash's block by its digest. The block of SHA-512 is 128
// bytes, so the 200-byte key and its 64-byte digest must give the same value.
TEST(TipcHash, LongHmacKeyEqualsItsDigestAndEmptyKeyWorks) {
    const std::string longKey(200, 'k');
    TipcHash sha;
    sha.setAlgorithm(tc::haSHA512);
    sha.setInputMessageBytes(bytesOf(longKey));
    sha.ComputeHash();
    // Must be taken before any call of HashValue: the key has to be the 64 raw digest bytes, not
    // their 128 hex characters.
    const std::string digestKey = tc::toStdString(sha.hashValueBytes());
    EXPECT_EQ(hashHex(tc::haHMACSHA512, "msg", longKey),
              hashHex(tc::haHMACSHA512, "msg", digestKey));
    // The well-known HMAC of an empty message under an empty key.
    EXPECT_EQ(hashHex(tc::haHMACSHA256, "", ""),
              "B613679A0814D9EC772F95D778C35FC5FF1697C493715653C6C712144292C5AD");
}

TEST(TipcHash, MessageEndsAtNul) {
    TipcHash h;
    // The explicit length 7 is needed to get the NUL and "def" into the Text at all, as the
    // constructor without it would stop at the NUL itself. The digest expected below is that of
    // "abc".
    h.setInputMessage(Text(u"abc\0def", 7));
    h.ComputeHash();
    EXPECT_EQ(h.HashValue(), u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

// Walks the keyed states from pending through keyed to done, then the unkeyed ones. HashBlock
// takes the message in pieces, and its second argument marks the last piece. Feeding "ab" and then
// "c" must give the same value as ComputeHash over "abc".
TEST(TipcHash, EngineStates) {
    TipcHash h;
    h.setAlgorithm(tc::haHMACSHA256);
    EXPECT_EQ(h.state(), HashEngineState::HmacKeyPending);
    h.HashBlock(u"ab", false);
    EXPECT_EQ(h.state(), HashEngineState::HmacKeyed);
    h.HashBlock(u"c", true);
    EXPECT_EQ(h.state(), HashEngineState::HmacDone);
    const Text parts = h.HashValue();
    h.setInputMessage(u"abc");
    // Starts from HmacDone without a Reset, so ComputeHash must begin a new computation and not
    // continue the finished one.
    h.ComputeHash();
    EXPECT_EQ(h.state(), HashEngineState::HmacDone);
    EXPECT_EQ(h.HashValue(), parts);
    h.setAlgorithm(tc::haSHA1);
    EXPECT_EQ(h.state(), HashEngineState::HashReady);
    h.ComputeHash();
    EXPECT_EQ(h.state(), HashEngineState::HashDone);
    // Fills the remaining properties so that the checks after Reset have something to find
    // cleared. The path names no real file, which does not matter as nothing is computed before
    // Reset. The algorithm returns to the default SHA-256, unlike SHA3Version, which Reset keeps.
    h.setKey(u"k");
    h.setInputFile(u"somewhere");
    h.Reset();
    EXPECT_EQ(h.state(), HashEngineState::HashReady);
    EXPECT_EQ(h.Algorithm(), tc::haSHA256);
    EXPECT_TRUE(h.InputMessage().empty());
    EXPECT_TRUE(h.InputFile().empty());
    EXPECT_TRUE(h.Key().empty());
    EXPECT_TRUE(h.HashValue().empty());
}

TEST(TipcHash, InputFileIsStreamedAndEqualsTheMessage) {
    // Larger than two read blocks, so the streaming path crosses block boundaries.
    Bytes content(600001);
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * 13);
    const auto path = std::filesystem::temp_directory_path() / "tessarn_hash_test_input.bin";
    {
        // The inner scope closes the stream, and so flushes it, before the file is read for
        // hashing.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(content.data()),
                static_cast<std::streamsize>(content.size()));
    }
    // One algorithm of each kind: plain, keyed, SHA3, and the MD5 and SHA-1 pair, which has to
    // feed two digests from the same stream.
    for (int a : {tc::haSHA256, tc::haHMACSHA512, tc::haSHA3_256, tc::haMD5SHA1}) {
        TipcHash fromFile, fromMessage;
        for (TipcHash* h : {&fromFile, &fromMessage}) {
            h->setAlgorithm(a);
            h->setKey(u"key");
        }
        std::vector<int> percents;
        fromFile.OnProgress = [&](std::uint64_t, int percent) { percents.push_back(percent); };
        fromFile.setInputFile(tc::utf8ToUtf16(path.string()));
        fromFile.ComputeHash();
        fromMessage.setInputMessageBytes(content);
        fromMessage.ComputeHash();
        EXPECT_EQ(fromFile.HashValue(), fromMessage.HashValue()) << a;
        // The count goes with the file size: 600001 bytes are read in three blocks. Another read
        // block size in the component would call for a new length or count here.
        EXPECT_EQ(percents.size(), 3u);
        EXPECT_EQ(percents.back(), 100);
    }
    std::filesystem::remove(path);
}

// A failed computation must not leave the digest of the earlier one readable. The message "abc"
// stays set all along, which also shows that an input file takes precedence over it and that a
// file error does not fall back to the message.
TEST(TipcHash, UnreadableInputFileFails) {
    TipcHash h;
    h.setInputMessage(u"abc");
    h.ComputeHash();
    h.setInputFile(u"/nonexistent/tessarn/no_such_file");
    try {
        h.ComputeHash();
        FAIL();
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, TipcHash::kCannotOpenFile);
        EXPECT_STREQ(e.what(), "2: Cannot open input file.");
    }
    EXPECT_TRUE(h.HashValue().empty());
    // A directory opens on some systems but cannot be read.
    h.setInputFile(tc::utf8ToUtf16(std::filesystem::temp_directory_path().string()));
    EXPECT_THROW(h.ComputeHash(), tc::EIPCCore);
    // Still usable afterwards.
    h.setInputFile(u"");
    h.ComputeHash();
    EXPECT_EQ(h.HashValue(), u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
}

// A pipe in the place of the input file would wait for a writer for ever: it
// is refused like a file that cannot be opened.
TEST(TipcHash, InputFileThatIsAPipeIsRefusedAtOnce) {
    const auto fifo = std::filesystem::path(testing::TempDir()) / "tessarn_hash_fifo";
    // mkfifo fails if the path already exists, so a pipe left by an interrupted run has to go
    // first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TipcHash h;
    h.setInputFile(tc::utf8ToUtf16(fifo.string()));
    try {
        // Nothing ever opens the pipe for writing, so if the check were lost, the test would hang
        // here instead of reporting a failure.
        h.ComputeHash();
        FAIL();
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, TipcHash::kCannotOpenFile);
    }
    std::filesystem::remove(fifo);
}

// The loop engine gives what the instance gives, for every algorithm, both
// SHA3 versions, keys shorter and longer than a block and messages around the
// block sizes; the instance is left as it was.
TEST(DigestLoop, EqualsTheInstanceItIsBuiltFrom) {
    // The 200-byte key is longer than the largest block in use, the 144 bytes of SHA3-224, so it
    // takes the hashed-key path for every HMAC.
    const std::string keys[] = {"", "key", repeat("k", 200)};
    // 64 and 128 are full blocks of the MD5 and SHA-2 families. 111 is the longest message whose
    // SHA-512 padding still fits one block (111 + 1 + 16 = 128), and 135 and 136 lie on either
    // side of the SHA3-256 rate.
    const std::size_t lengths[] = {0, 1, 64, 111, 128, 135, 136, 200};
    for (int a = 0; a < tc::kHashAlgorithmCount; ++a)
        for (int version : {1, 2})
            for (const std::string& key : keys) {
                TipcHash h;
                h.setAlgorithm(a);
                h.Config(u"SHA3Version=" + tc::utf8ToUtf16(std::to_string(version)));
                h.setKeyBytes(bytesOf(key));
                // Taken after the algorithm, version and key are set and before the loop is built,
                // so the comparison at the end covers the construction as well as the computing.
                const HashEngineState before = h.state();
                tc::DigestLoop loop(h);
                // The combined MD5 and SHA-1 value has no loop engine; runs() reports that, and
                // the remaining checks do not apply.
                if (a == tc::haMD5SHA1) {
                    EXPECT_FALSE(loop.runs());
                    continue;
                }
                ASSERT_TRUE(loop.runs()) << a;
                // An ASSERT because the output buffer below is sized by loop.size(), and compute
                // receives a bare pointer without a length.
                ASSERT_EQ(loop.size(), h.digestBytes()) << a;
                // One loop object serves all the lengths in turn, so anything left over from one
                // message would spoil the next. The expected values come from a fresh instance
                // each time.
                for (std::size_t n : lengths) {
                    const Bytes message = bytesOf(repeat("m", static_cast<int>(n)));
                    Bytes value(loop.size());
                    loop.compute(message.data(), message.size(), value.data());
                    EXPECT_EQ(tc::hexEncode(value),
                              bytesOf(hashHex(a, repeat("m", static_cast<int>(n)), key, version)))
                        << "algorithm " << a << " version " << version << " key " << key.size()
                        << " length " << n;
                }
                EXPECT_EQ(h.state(), before) << a;
                EXPECT_TRUE(h.inputMessageBytes().empty()) << a;
            }
}

TEST(HexEncodeTo, WritesWhatHexEncodeReturns) {
    Bytes data(40);
    // Starts with 0x05, a byte below 0x10, so a dropped leading zero would be noticed.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 5);
    // The lengths sit just below, at and just above 16, then at 32 and at 32 plus a remainder of
    // 8, so whole groups of 16 and leftovers are both covered.
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 32u, 40u}) {
        // One byte more than needed, filled with 0xEE, which is not a hex character; a write past
        // the end would change it. For n = 0 it is the whole buffer, and nothing may be written.
        Bytes out(2 * n + 1, 0xEE);
        tc::hexEncodeTo(data.data(), n, out.data());
        EXPECT_EQ(Bytes(out.begin(), out.end() - 1), tc::hexEncode(data.data(), n)) << n;
        EXPECT_EQ(out.back(), 0xEE) << n;  // nothing written beyond 2 * n
    }
}
