// The pipeline against the whole-message layers: the same output, the same
// failures, the same instance state and filler draws, whatever the parts and
// the buffer size.
#include "core/message_stream.h"
#include "core/components.h"
#include "core/keys.h"
#include "core/message.h"
#include "crypto/codepage.h"
#include "crypto/eipccore.h"
#include "crypto/hex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

namespace core = tessarn::core;
namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;

const core::KeyMaterial kKeys{
    u"kT9!vQ2\u00a7mR7$Lp4&Wd8%Bn1=Hs6?Jc3+Vf5*Gy0#Nu\u00e4Xe-Ro:Pi;Ta@Ez",
    u"3F9A0C17D2B84E6655A1C3E9F07B2D4C8A61E5F3097BD2C4A8E13F5D7092B6C1",
    u"D41D8CD98F00B204E9800998ECF8427E0A1B2C3D4E5F60718293A4B5C6D7E8F9",
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E",
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E"};

// The cipher text that the core's own golden test pins for AES.
const char* const kGoldenAes =
    "CFB08EAA18DAAE35142F498DB4BD3B142DF66B7E6A07DD0A15CE32EBE26C9FBFEED01D3D9276B06A"
    "2FA571E4CAE78B4D76CC23FDA259AD070003538154D3B6BD3F690918DA38476BE73B37319E267877"
    "9B0A131A28774A24660A3CD7727BD57E7488C09365469558BA3E1F5BDE37D949";

// The message in parts of random sizes (some empty) through a pipeline whose
// layers take `buffer` bytes at a time.
Bytes streamed(core::Components& c, core::Choice choice, bool encrypt, const Bytes& in,
               std::size_t buffer, std::mt19937& random) {
    Bytes out;
    core::MessagePipeline p(
        c, choice, encrypt, kKeys,
        [&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); }, buffer);
    std::uniform_int_distribution<std::size_t> part(0, 3 * buffer);
    for (std::size_t at = 0; at < in.size();) {
        const std::size_t n = std::min(part(random), in.size() - at);
        p.put(in.data() + at, n);
        at += n;
    }
    p.end();
    return out;
}

Bytes whole(core::Components& c, core::Choice choice, bool encrypt, Bytes message) {
    if (encrypt)
        core::encryptMessage(c, choice, kKeys, message);
    else
        core::decryptMessage(c, choice, kKeys, message);
    return message;
}

// What a reader of the four cipher instances sees.
std::vector<std::string> cipherState(core::Components& c) {
    std::vector<std::string> s;
    for (tc::TipcCipher* x :
         {static_cast<tc::TipcCipher*>(&c.AES), static_cast<tc::TipcCipher*>(&c.Twofish),
          static_cast<tc::TipcCipher*>(&c.Blowfish), static_cast<tc::TipcCipher*>(&c.CAST)}) {
        for (const Text& t : {x->InputMessage(), x->OutputMessage(), x->KeyPassword(),
                              x->Config(u"KeyPasswordAlgorithm"), x->Config(u"KeyPasswordSalt")})
            s.push_back(tc::utf16ToUtf8(t));
        for (const Bytes* b : {&x->Key(), &x->IV()}) {
            const Bytes hex = tc::hexEncode(*b);
            s.emplace_back(hex.begin(), hex.end());
        }
        s.push_back(x->lastError());
    }
    return s;
}

// The filler generators' state, as the next draws show it: one byte
// encrypted with each single-cipher choice pads with filler in every layer.
std::vector<Bytes> nextDraws(core::Components& c) {
    std::vector<Bytes> draws;
    for (core::Choice choice :
         {core::Choice::AES, core::Choice::Twofish, core::Choice::Blowfish, core::Choice::CAST})
        draws.push_back(whole(c, choice, true, Bytes{'x'}));
    return draws;
}

// A set whose ciphers derive with one iteration: the comparison does not
// depend on the count, and the tables run thousands of derivations.
struct QuickSet : core::Components {
    QuickSet() {
        for (tc::TipcCipher* x :
             {static_cast<tc::TipcCipher*>(&AES), static_cast<tc::TipcCipher*>(&Twofish),
              static_cast<tc::TipcCipher*>(&Blowfish), static_cast<tc::TipcCipher*>(&CAST)})
            x->Config(u"DigestPasswordIterations=1");
    }
};

Bytes randomText(std::size_t n, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(byte(random));
    return b;
}

constexpr std::size_t kSmallBuffer = 48;

// Around the block lengths and the small buffer's borders (a layer's piece
// is half the buffer encrypting), and some longer texts.
const std::size_t kLengths[] = {0,  1,  7,  8,  9,  15, 16, 17, 23,  24,  25,  31,
                                32, 33, 47, 48, 49, 95, 96, 97, 191, 500, 1999};

TEST(MessagePipeline, GivesWhatTheWholeMessageLayersGiveWithTheSameStateAndDraws) {
    std::mt19937 random(20240617);
    for (int n = 1; n <= core::kChoiceCount; ++n) {
        const auto choice = static_cast<core::Choice>(n);
        // Two sets with the same history: each case starts where the
        // previous left the generators.
        QuickSet a, b;
        for (std::size_t length : kLengths) {
            SCOPED_TRACE("choice " + std::to_string(n) + ", " + std::to_string(length) + " bytes");
            const Bytes plain = randomText(length, random);
            const Bytes cipher = whole(a, choice, true, plain);
            ASSERT_EQ(streamed(b, choice, true, plain, kSmallBuffer, random), cipher);
            EXPECT_EQ(cipherState(b), cipherState(a));
            ASSERT_EQ(whole(a, choice, false, cipher), plain);
            ASSERT_EQ(streamed(b, choice, false, cipher, kSmallBuffer, random), plain);
            EXPECT_EQ(cipherState(b), cipherState(a));
        }
        EXPECT_EQ(nextDraws(b), nextDraws(a));
    }
}

TEST(MessagePipeline, BuffersOfEverySizeGiveTheSameOutput) {
    std::mt19937 random(7);
    const Bytes plain = randomText(3000, random);
    QuickSet a;
    const Bytes cipher = whole(a, core::Choice::AesBlowfishTwofish, true, plain);
    for (std::size_t buffer : {std::size_t{1}, std::size_t{2}, std::size_t{17}, std::size_t{4096},
                               core::MessagePipeline::kBufferBytes}) {
        SCOPED_TRACE(buffer);
        QuickSet b;
        EXPECT_EQ(streamed(b, core::Choice::AesBlowfishTwofish, true, plain, buffer, random),
                  cipher);
        EXPECT_EQ(streamed(b, core::Choice::AesBlowfishTwofish, false, cipher, buffer, random),
                  plain);
    }
}

TEST(MessagePipeline, AFreshSetGivesThePinnedCipherText) {
    std::mt19937 random(1);
    core::Components c;
    const Bytes plain = tc::textToBytes(u"Hi\r\nB\u00e4r");
    const Bytes cipher = streamed(c, core::Choice::AES, true, plain, kSmallBuffer, random);
    EXPECT_EQ(std::string(cipher.begin(), cipher.end()), kGoldenAes);
    EXPECT_EQ(streamed(c, core::Choice::AES, false, cipher, kSmallBuffer, random), plain);
}

struct Damage {
    const char* name;
    Bytes (*apply)(Bytes cipher);
};

const Damage kDamages[] = {
    {"empty", [](Bytes) { return Bytes(); }},
    {"one hex digit cut off", [](Bytes c) { return c.pop_back(), c; }},
    {"one block cut off", [](Bytes c) { return c.resize(c.size() - 32), c; }},
    {"a blank inside", [](Bytes c) { return c.insert(c.begin() + 40, ' '), c; }},
    {"a digit changed at the end",
     [](Bytes c) { return c.back() = c.back() == '0' ? '1' : '0', c; }},
    {"a digit changed in front",
     [](Bytes c) { return c.front() = c.front() == '0' ? '1' : '0', c; }},
    {"no hex text", [](Bytes) { return Bytes{'S', 'e', 'c', 'r', 'e', 't', ' ', 'M'}; }},
};

// Whatever the damage, the pipeline fails as the whole-message layers do
// (or gives the same wrong text), with the same code and message.
TEST(MessagePipeline, DamagedCipherTextsFailWithTheSameCodeAndText) {
    std::mt19937 random(3);
    const Bytes plain = randomText(200, random);
    int failures = 0;
    for (int n = 1; n <= core::kChoiceCount; ++n) {
        const auto choice = static_cast<core::Choice>(n);
        QuickSet a;
        const Bytes cipher = whole(a, choice, true, plain);
        for (const Damage& d : kDamages) {
            SCOPED_TRACE(std::string(d.name) + ", choice " + std::to_string(n));
            const Bytes damaged = d.apply(cipher);
            std::string expected, got;
            Bytes wholeOut, streamOut;
            try {
                wholeOut = whole(a, choice, false, damaged);
            } catch (const tc::EIPCCore& e) {
                expected = std::to_string(e.Code) + "|" + e.what();
            }
            QuickSet b;
            try {
                streamOut = streamed(b, choice, false, damaged, kSmallBuffer, random);
            } catch (const tc::EIPCCore& e) {
                got = std::to_string(e.Code) + "|" + e.what();
            }
            EXPECT_EQ(got, expected);
            if (expected.empty()) {
                EXPECT_EQ(streamOut, wholeOut);
            }
            failures += !expected.empty();
        }
    }
    // Most damage is caught by a padding or length check.
    EXPECT_GT(failures, 30);
}

}  // namespace
