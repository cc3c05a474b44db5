// Encrypt and Decrypt as users meet them: round trips, the lengths of the
// cipher text, the failures of pasted, cut or foreign cipher texts, the state
// before "Initialize Keys", and the small handlers.
#include "test_window.h"

#include "crypto/cipher.h"
#include "crypto/codepage.h"
#include "window_logic/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

using namespace crypter_test;
namespace tc = tessarn::crypto;
using tessarn::app::Event;

namespace {

// 14 characters and three line breaks, 20 bytes in all. The tests below use that number when they
// work out cipher text lengths.
const Text kInitialMemo = u"Secret Message\r\n\r\n\r\n";
// The start texts double as evidence: a handler replaces them only when it finishes, so a start
// text still standing means that the press stopped on a failure.
const Text kEncryptStartText = widenAscii(kEncryptStart);
const Text kDecryptStartText = widenAscii(kDecryptStart);

// Also true for an empty text, so callers check the length as well.
bool isUpperHex(const Text& t) {
    return std::all_of(t.begin(), t.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    });
}

// An empty result means that no failure was shown. The round trips assert this after each press,
// so a failing layer is reported with its own message instead of as a wrong memo.
std::string firstMessage(const HeadlessFrontEnd& fe) {
    return fe.messages().empty() ? std::string() : tc::utf16ToUtf8(fe.messages().front());
}

// The lengths a user sees for a plain text of 16 to 31 bytes; 0 where no
// figure is stated.
std::size_t statedLength(Control radio, std::size_t n) {
    // Written down as plain figures and not computed, to have a check that does not share a
    // mistake with the length formulas. For the choices with 8-byte blocks, 23 bytes go to 24, 48
    // digits, 56 bytes, 112 digits, 120 bytes and 240 digits; 24 bytes start with 32 instead and
    // end at 304.
    switch (radio) {
        case Control::Algo1:
        case Control::Algo2:
            return 352;
        case Control::Algo3:
        case Control::Algo4:
            return n <= 23 ? 240 : 304;
        case Control::Algo5:
            return 336;
        case Control::Algo7:
            return 320;
        default:
            return 0;
    }
}

std::string nameOf(const ChoiceRow& row) {
    return row.name;
}

// Turns a radio button into the choice number from 1 to 7. It depends on the Algo controls
// standing next to each other, in order, in the Control enumeration.
int choiceNumberOf(const ChoiceRow& row) {
    return static_cast<int>(row.radio) - static_cast<int>(Control::Algo1) + 1;
}

}  // namespace

// --- Round trips --------------------------------------------------------------

struct PlainCase {
    const char* name;
    Text text;
    Text back;  // what Decrypt gives: characters outside Windows-1252 became "?"
};

// The sizes sit at the edges of the padding: nothing at all, exactly one 16-byte block, and one
// byte short of two. The last text mixes line breaks, lone CR and LF, and three characters outside
// the code page; the astral one takes two UTF-16 units but comes back as a single question mark.
const PlainCase kPlainCases[] = {
    {"Empty", u"", u""},
    {"SixteenBytes", u"0123456789ABCDEF", u"0123456789ABCDEF"},
    {"ThirtyOneBytes", u"Meet at Stra\u00dfe 7, Z\u00fcrich: 50\u20ac!!",
     u"Meet at Stra\u00dfe 7, Z\u00fcrich: 50\u20ac!!"},
    {"LinesAndForeignCharacters",
     u"Gr\u00fc\u00dfe \u20ac\r\nline two \u03c9\u0416\U0001F600\r\n\r\nlone\rcr, lone\nlf\r\n",
     u"Gr\u00fc\u00dfe \u20ac\r\nline two ???\r\n\r\nlone\rcr, lone\nlf\r\n"},
};

// Lets GoogleTest print the case by name in failure reports instead of dumping its bytes.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrip : public testing::TestWithParam<std::tuple<ChoiceRow, PlainCase>> {};

TEST_P(RoundTrip, EncryptThenDecryptGivesTheTextBack) {
    const auto& [row, plain] = GetParam();
    TestWindow<> w;
    w.paste(plain.text);
    w.choose(row);
    ASSERT_EQ(w.status(), row.status);

    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.status(), u"Textencryption finished.");
    const Text cipherText = w.memo();
    EXPECT_TRUE(isUpperHex(cipherText));
    const std::size_t n = tc::textToBytes(plain.text).size();
    EXPECT_EQ(cipherText.size(), cipherTextLength(row, n));
    EXPECT_EQ(cipherText.size(), tessarn::core::cipherTextLength(choiceNumberOf(row), n));
    if (n >= 16 && n <= 31 && statedLength(row.radio, n) != 0) {
        EXPECT_EQ(cipherText.size(), statedLength(row.radio, n));
    }

    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.memo(), plain.back);
    EXPECT_EQ(w.status(), u"Deciphering finished.");
    const std::vector<Text> repainted = {kEncryptStartText, kDecryptStartText};
    EXPECT_EQ(w.fe.repaintedStatus(), repainted);
}

// Every choice is run with every text, and the test name joins both, as in the choice's name
// followed by _Empty.
INSTANTIATE_TEST_SUITE_P(ChoicesAndTexts, RoundTrip,
                         testing::Combine(testing::ValuesIn(kChoiceRows),
                                          testing::ValuesIn(kPlainCases)),
                         [](const testing::TestParamInfo<RoundTrip::ParamType>& row) {
                             return nameOf(std::get<0>(row.param)) + "_" +
                                    std::get<1>(row.param).name;
                         });

TEST(RoundTripLong, TextWhoseLayersCrossTheComponentChunkSize) {
    Text text;
    // Stops at the first whole line that reaches 100000 characters. All of them exist in the code
    // page, so the text must come back without a question mark.
    for (int i = 0; text.size() < 100000; ++i)
        text += u"line " + widenAscii(std::to_string(i)) + u" \u00e4\u00f6\u00fc\u20ac\r\n";
    TestWindow<> w;
    w.paste(text);
    // A cascade, so the long data passes through three different cipher instances.
    w.choose(kChoiceRows[4]);
    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.memo().size(), cipherTextLength(kChoiceRows[4], tc::textToBytes(text).size()));
    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.memo(), text);
}

// --- Cipher texts that do not decrypt ------------------------------------------

// s with text put in at its middle. Built by appending: GCC 12 at -O3 warns
// wrongly (-Wrestrict) about std::string::insert of a C string here.
std::string insertedAtMiddle(const std::string& s, const char* text) {
    std::string out = s.substr(0, s.size() / 2);
    out += text;
    out += s.substr(s.size() / 2);
    return out;
}

// An edit made to a good cipher text, of the kind that happens when text is pasted or copied
// incompletely.
struct AlteredCase {
    const char* name;
    std::function<std::string(std::string)> alter;
    bool wholeBlocksLost;  // true: fails with 2003 in the first layer
};

// One byte is two hex digits, so that cut leaves a broken block. The cut of 32 digits takes a
// whole 16-byte block and passes the length check, so the first-layer length error is not expected
// for it.
const AlteredCase kAlteredCases[] = {
    {"BlankInside", [](std::string s) { return insertedAtMiddle(s, " "); }, true},
    {"BlankAtEnd", [](std::string s) { return s + " "; }, true},
    {"LineBreakInside", [](std::string s) { return insertedAtMiddle(s, "\r\n"); }, true},
    {"LineBreakAtEnd", [](std::string s) { return s + "\r\n"; }, true},
    {"CutByOneByte", [](std::string s) { return s.substr(0, s.size() - 2); }, true},
    {"CutByOneBlock", [](std::string s) { return s.substr(0, s.size() - 32); }, false},
};

void PrintTo(const AlteredCase& c, std::ostream* os) {
    *os << c.name;
}

class AlteredCipherText : public testing::TestWithParam<AlteredCase> {};

TEST_P(AlteredCipherText, DoesNotGiveTheMessage) {
    const GoldenCase& golden = goldenOf(Control::Algo7);
    const Text pasted = widenAscii(GetParam().alter(golden.hex));
    TestWindow<> w;
    w.paste(pasted);
    w.choose(kChoiceRows[6]);
    w.decrypt();
    EXPECT_NE(w.memo(), kGoldenPlain);
    if (GetParam().wholeBlocksLost) {
        EXPECT_EQ(firstMessage(w.fe), "2003: Length must be a multiple of InputBlockSize.");
        EXPECT_EQ(w.memo(), pasted);
        // The status line shows again what it showed before the press.
        EXPECT_EQ(w.status(), kChoiceRows[6].status);
    }
}

INSTANTIATE_TEST_SUITE_P(Pastes, AlteredCipherText, testing::ValuesIn(kAlteredCases),
                         [](const testing::TestParamInfo<AlteredCase>& row) {
                             return std::string(row.param.name);
                         });

// A good cipher text met by a wrong choice or by altered key material.
struct ForeignCase {
    const char* name;
    Control encryptedWith;
    // Counts from zero while the Algo names count from one: a text made with Algo7 matches index
    // 6.
    int decryptChoice;  // index into kChoiceRows
    // Applied to the window before the paste; it does nothing where the choice alone is wrong.
    std::function<void(TestWindow<>&)> change;
};

// The first two cases decrypt an Algo7 text with another choice. The other three keep the matching
// choice and change one character of the key text, of the second salt or of the third layer's key,
// which Decrypt uses first because it works from the last layer back.
const ForeignCase kForeignCases[] = {
    {"ChoiceWithTheSameLastCipher", Control::Algo7, 1, [](TestWindow<>&) {}},
    {"OtherCascade", Control::Algo7, 4, [](TestWindow<>&) {}},
    {"KeyOneCharacterOff", Control::Algo1, 0,
     [](TestWindow<>& w) { w.fe.state()[Control::O].text.back() = u'y'; }},
    {"SaltOneDigitOff", Control::Algo3, 2,
     [](TestWindow<>& w) { w.fe.state()[Control::HashSalt2].text[0] = u'E'; }},
    {"ThirdLayerKeyOff", Control::Algo7, 6, [](TestWindow<>& w) { w.unit.SubKey3[5] = 'F'; }},
};

void PrintTo(const ForeignCase& c, std::ostream* os) {
    *os << c.name;
}

class ForeignCipherText : public testing::TestWithParam<ForeignCase> {};

// Nothing checks the result beyond the padding: either a layer fails on its
// padding or its input's length, or a wrong text comes out.
TEST_P(ForeignCipherText, FailsOrGivesAnotherText) {
    TestWindow<> w;
    GetParam().change(w);
    w.paste(widenAscii(goldenOf(GetParam().encryptedWith).hex));
    w.choose(kChoiceRows[static_cast<std::size_t>(GetParam().decryptChoice)]);
    w.decrypt();
    EXPECT_NE(w.memo(), kGoldenPlain);
    const std::string message = firstMessage(w.fe);
    // Silence is allowed, since wrong keys can produce bytes whose padding happens to look valid.
    // If there is a message, it must start with the code for a bad length or for bad padding,
    // which is what rfind from position 0 tests.
    if (!message.empty()) {
        EXPECT_TRUE(message.rfind("2003: ", 0) == 0 || message.rfind("2004: ", 0) == 0) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Mismatches, ForeignCipherText, testing::ValuesIn(kForeignCases),
                         [](const testing::TestParamInfo<ForeignCase>& row) {
                             return std::string(row.param.name);
                         });

class EveryChoice : public testing::TestWithParam<ChoiceRow> {};

TEST_P(EveryChoice, DecryptOfTheInitialMemoFailsInTheFirstLayer) {
    TestWindow<> w;
    ASSERT_EQ(w.memo(), kInitialMemo);
    w.choose(GetParam());
    w.decrypt();
    EXPECT_EQ(firstMessage(w.fe), "2003: Length must be a multiple of InputBlockSize.");
    EXPECT_EQ(w.memo(), kInitialMemo);
    EXPECT_EQ(w.status(), GetParam().status);  // as before the press
}

TEST_P(EveryChoice, DecryptOfAnEmptyMemoFails) {
    TestWindow<> w;
    w.paste(u"");
    w.choose(GetParam());
    w.decrypt();
    EXPECT_EQ(firstMessage(w.fe), "112: Input cannot be empty.");
    EXPECT_EQ(w.memo(), u"");
    EXPECT_EQ(w.status(), GetParam().status);
}

TEST_P(EveryChoice, ClickShowsTheStatusTextAndEnablesTheGroupBox) {
    TestWindow<> w;
    // Disabled first, so that finding the box enabled afterwards can only be the work of the click
    // handler. Checking the radio from code must run that handler as a user's click would.
    w.fe.setEnabled(Control::MessageCrypterGroupBox, false);
    w.fe.setChecked(GetParam().radio, true);  // as the contact operations select a choice
    EXPECT_EQ(w.status(), GetParam().status);
    EXPECT_TRUE(w.fe.state()[Control::MessageCrypterGroupBox].enabled);
}

INSTANTIATE_TEST_SUITE_P(Choices, EveryChoice, testing::ValuesIn(kChoiceRows),
                         [](const testing::TestParamInfo<ChoiceRow>& row) {
                             return nameOf(row.param);
                         });

// What the command-line tool's limits rest on: the length of a cipher text
// follows from the message's length alone, for every choice.
TEST(CipherTextLength, FollowsTheLayerTable) {
    for (const ChoiceRow& row : kChoiceRows)
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16},
                              std::size_t{17}, std::size_t{100}, std::size_t{64} << 20})
            EXPECT_EQ(tessarn::core::cipherTextLength(choiceNumberOf(row), n),
                      cipherTextLength(row, n))
                << row.name << " " << n;
    EXPECT_EQ(tessarn::core::cipherTextLength(0, 10), 0u);
    EXPECT_EQ(tessarn::core::cipherTextLength(8, 10), 0u);
    // The single ciphers with 16-byte blocks give the longest: 8 n + 224 for n
    // a multiple of 16.
    EXPECT_EQ(tessarn::core::longestCipherText(std::uint64_t{64} << 20),
              (std::uint64_t{512} << 20) + 224);
}

// A layer takes the memo's bytes over while it works: when it fails, the
// memo has its text back.
TEST(CrypterMemo, FailedLayerLeavesTheMemoItsBytes) {
    TestWindow<> w;
    // Six hex digits stand for three bytes, which is no whole block, so the very first layer fails
    // after it has taken the bytes.
    w.fe.setMemoBytes(tc::Bytes{'A', 'B', 'C', 'D', 'E', 'F'}, tc::kAnsiCodePage);
    w.choose(kChoiceRows[0]);
    w.decrypt();
    EXPECT_EQ(firstMessage(w.fe), "2003: Length must be a multiple of InputBlockSize.");
    EXPECT_EQ(w.memo(), u"ABCDEF");
}

// The layers' texts end up in the memo only: the instances keep neither the
// plain text nor a cipher text until their next use.
TEST(CrypterMemo, InstancesKeepNoTextAfterAPress) {
    TestWindow<> w;
    w.paste(u"plain text");
    w.choose(kChoiceRows[6]);
    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    for (Instance i : {Instance::AES, Instance::Blowfish, Instance::Twofish}) {
        EXPECT_TRUE(w.instance(i).InputMessage().empty());
        EXPECT_TRUE(w.instance(i).OutputMessage().empty());
    }
    w.decrypt();
    EXPECT_EQ(w.memo(), u"plain text");
    EXPECT_TRUE(w.app.components().AES.InputMessage().empty());
}

// The other tests press the buttons through the front end, where a failure ends up as a shown
// message. Dispatching the event directly skips that step, so the exception itself arrives here
// and no message is recorded.
TEST(CrypterFailure, ComponentErrorsPropagateOutOfTheHandler) {
    TestWindow<> w;
    w.paste(u"");
    w.fe.setChecked(Control::Algo1, true);
    try {
        w.app.dispatch(Control::Plain, Event::Click);
        FAIL() << "no exception";
    } catch (const tc::EIPCCore& e) {
        // The code and the description are separate here; the shown message joins them with a
        // colon.
        EXPECT_EQ(e.Code, 112);
        EXPECT_EQ(e.description(), "Input cannot be empty.");
    }
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w.status(), kDecryptStartText);
}

// --- Before "Initialize Keys" ---------------------------------------------------

class CascadeBeforeKeys : public testing::TestWithParam<ChoiceRow> {};

// Layer 1 runs with the initial texts of O and the salts; layer 2 has an empty
// key password and an instance that never had a key.
TEST_P(CascadeBeforeKeys, EncryptStopsInLayerTwoWithLayerOneOutputInTheMemo) {
    const ChoiceRow& row = GetParam();
    TestWindow<> w(false);
    w.choose(row);
    w.encrypt();
    EXPECT_EQ(firstMessage(w.fe), "102: No Key specified.");
    EXPECT_EQ(w.status(), row.status);
    const Text layerOne = w.memo();
    const std::size_t b = blockBytesOf(row.layers[0].instance);
    EXPECT_EQ(layerOne.size(), 2 * (20 + b - 20 % b));

    std::unique_ptr<tc::TipcCipher> first;
    if (row.layers[0].instance == Instance::AES)
        first = std::make_unique<tc::TipcAES>();
    else
        first = std::make_unique<tc::TipcCAST>();
    first->setPaddingMode(tc::pmISO10126);
    first->setUseHex(true);
    first->Config(Text(u"KeyPasswordAlgorithm=") + row.layers[0].algorithm);
    first->Config(u"KeyPasswordSalt=HashSalt1HashSalt2");
    first->setInputMessage(layerOne);
    first->setKeyPassword(u"O");
    first->Decrypt();
    EXPECT_EQ(first->OutputMessage(), kInitialMemo);
}

TEST_P(CascadeBeforeKeys, DecryptStopsInItsFirstLayer) {
    TestWindow<> w(false);
    w.choose(GetParam());
    w.decrypt();
    EXPECT_EQ(firstMessage(w.fe), "102: No Key specified.");
    EXPECT_EQ(w.memo(), kInitialMemo);
    EXPECT_EQ(w.status(), GetParam().status);
}

// Rows 4 to 6 are the three cascades. The single ciphers are left out because they work without
// the sub keys, as the next test shows.
INSTANTIATE_TEST_SUITE_P(Cascades, CascadeBeforeKeys,
                         testing::Values(kChoiceRows[4], kChoiceRows[5], kChoiceRows[6]),
                         [](const testing::TestParamInfo<ChoiceRow>& row) {
                             return nameOf(row.param);
                         });

TEST(BeforeKeys, SingleCipherRoundTripsWithTheInitialTexts) {
    TestWindow<> w(false);
    w.choose(kChoiceRows[3]);
    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    // 20 is the size of the initial memo in bytes.
    EXPECT_EQ(w.memo().size(), cipherTextLength(kChoiceRows[3], 20));
    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.memo(), kInitialMemo);
}

// An empty key password makes an instance reuse the key and IV it derived
// last, so after Twofish and Blowfish were used alone, Algo7 works.
TEST(BeforeKeys, CascadeReusesTheKeysOfEarlierSingleCipherUse) {
    TestWindow<> w(false);
    w.choose(kChoiceRows[1]);
    w.encrypt();
    w.choose(kChoiceRows[2]);
    w.encrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    const tc::Bytes twofishKey = w.app.components().Twofish.Key();
    w.paste(u"still readable");
    w.choose(kChoiceRows[6]);
    w.encrypt();
    w.decrypt();
    ASSERT_EQ(firstMessage(w.fe), "");
    EXPECT_EQ(w.memo(), u"still readable");
    EXPECT_EQ(w.app.components().Twofish.Key(), twofishKey);
}

// --- The handlers themselves --------------------------------------------------

TEST(CrypterHandlers, WithoutAChoiceOnlyTheStatusChanges) {
    TestWindow<> w;
    w.encrypt();
    EXPECT_EQ(w.memo(), kInitialMemo);
    EXPECT_EQ(w.status(), u"Textencryption finished.");
    w.decrypt();
    EXPECT_EQ(w.memo(), kInitialMemo);
    EXPECT_EQ(w.status(), u"Deciphering finished.");
    const std::vector<Text> repainted = {kEncryptStartText, kDecryptStartText};
    EXPECT_EQ(w.fe.repaintedStatus(), repainted);
    EXPECT_TRUE(w.fe.messages().empty());
}

TEST(CrypterHandlers, DoubleClickEmptiesTheMemo) {
    TestWindow<> w;
    w.fe.userDoubleClick(Control::Message);
    EXPECT_EQ(w.memo(), u"");
    // The count must be zero, so the memo holds no lines at all and not a single blank one.
    EXPECT_EQ(w.fe.memoLineCount(), 0);
}
