// The cipher texts users exchange: each choice's pinned output for a fixed key
// state, its decryption, and the key, IV and settings each layer leaves in its
// instance.
#include "test_window.h"

#include "crypto/codepage.h"
#include "crypto/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

using namespace crypter_test;
namespace tc = tessarn::crypto;

namespace {

const ChoiceRow& rowOf(const GoldenCase& g) {
    return kChoiceRows[static_cast<std::size_t>(g.choice)];
}

Text keyTextOf(KeyText key) {
    return key == KeyText::O ? kO : widenAscii(kSubKey);
}

// Runs in a process of its own, so the filler generators are at their start
// state whatever other tests ran before in the parent.
[[noreturn]] void encryptAndExit(const GoldenCase& g) {
    TestWindow<> w;
    w.paste(kGoldenPlain);
    w.choose(rowOf(g));
    w.encrypt();
    const bool same = w.fe.messages().empty() && w.memo() == widenAscii(g.hex);
    if (!same) {
        std::fprintf(stderr, "memo: %s\n", tc::utf16ToUtf8(w.memo()).c_str());
        for (const Text& m : w.fe.messages())
            std::fprintf(stderr, "message: %s\n", tc::utf16ToUtf8(m).c_str());
    }
    std::fflush(stderr);
    std::_Exit(same ? 0 : 1);
}

}  // namespace

class GoldenCipherText : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenCipherText, FirstEncryptOfTheProcessGivesThePinnedText) {
    // "threadsafe" runs the child as a new process from the start, not as a
    // fork of this one, which has used the filler generators already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(encryptAndExit(GetParam()), testing::ExitedWithCode(0), "");
}

TEST_P(GoldenCipherText, DecryptsInUpperAndLowerCase) {
    const GoldenCase& g = GetParam();
    std::string lower = g.hex;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string& hex : {std::string(g.hex), lower}) {
        TestWindow<> w;
        w.paste(widenAscii(hex));
        w.choose(rowOf(g));
        w.decrypt();
        EXPECT_TRUE(w.fe.messages().empty()) << tc::utf16ToUtf8(w.fe.messages().front());
        EXPECT_EQ(w.memo(), kGoldenPlain);
        EXPECT_EQ(w.status(), u"Deciphering finished.");
    }
}

// Whatever the direction, each instance holds what its (last) layer derived:
// PBKDF2 over the layer's key text and the salt digits' bytes, key then IV.
TEST_P(GoldenCipherText, EachLayerDerivesFromItsKeyTextAlgorithmAndSalt) {
    const ChoiceRow& row = rowOf(GetParam());
    TestWindow<> w;
    w.paste(widenAscii(GetParam().hex));
    w.choose(row);
    w.decrypt();
    ASSERT_EQ(w.memo(), kGoldenPlain);
    const tc::Bytes salt = tc::hexDecode(tc::textToBytes(kHashSalt1 + kHashSalt2));
    for (const LayerRow& layer : row.layers) {
        SCOPED_TRACE(static_cast<int>(layer.instance));
        tc::TipcCipher& cipher = w.instance(layer.instance);
        EXPECT_EQ(cipher.Config(u"KeyPasswordAlgorithm"), layer.algorithm);
        EXPECT_EQ(cipher.Config(u"KeyPasswordSalt"), kHashSalt1 + kHashSalt2);
        EXPECT_EQ(cipher.KeyPassword(), keyTextOf(layer.key));
        const std::size_t block = blockBytesOf(layer.instance);
        const std::size_t keyBytes = block == 16 ? 32 : 16;
        const tc::Bytes derived = tc::pbkdf2Hmac(
            layer.digest, tc::textToBytes(keyTextOf(layer.key)), salt, 10000, keyBytes + block);
        const auto keyEnd = derived.begin() + static_cast<std::ptrdiff_t>(keyBytes);
        EXPECT_EQ(cipher.Key(), tc::Bytes(derived.begin(), keyEnd));
        EXPECT_EQ(cipher.IV(), tc::Bytes(keyEnd, derived.end()));
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, GoldenCipherText, testing::ValuesIn(kGoldens),
                         [](const testing::TestParamInfo<GoldenCase>& row) {
                             return std::string(rowOf(row.param).name);
                         });

// Three passes really run: one AES decryption of the output gives the hex text
// that pass 2 wrote, 96 digits for the 7-byte message, and only the third
// decryption gives the message back.
TEST(SingleCipherPasses, OneAesDecryptionOfAlgo1GivesPassTwoHexText) {
    tc::TipcAES aes;
    aes.setPaddingMode(tc::pmISO10126);
    aes.setUseHex(true);
    Text text = widenAscii(kGoldens[0].hex);
    const std::size_t expectedLengths[] = {96, 32, 7};
    for (std::size_t pass = 0; pass < 3; ++pass) {
        aes.Config(u"KeyPasswordAlgorithm=HMAC-SHA512");
        aes.Config(u"KeyPasswordSalt=" + kHashSalt1 + kHashSalt2);
        aes.setInputMessage(text);
        aes.setKeyPassword(kO);
        aes.Decrypt();
        text = aes.OutputMessage();
        ASSERT_EQ(text.size(), expectedLengths[pass]) << "pass " << pass;
        if (pass < 2) {
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char16_t c) {
                return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
            }));
        }
    }
    EXPECT_EQ(text, kGoldenPlain);
}
