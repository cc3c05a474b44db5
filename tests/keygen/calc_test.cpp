// "Initialize Keys" and the key styles, on the headless window.
#include "core/convert.h"
#include "core/pim_calibration.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "i18n/translate.h"
#include "support/headless.h"
#include "window_logic/keys.h"
#include "window_logic/tessarn.h"

#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/keccak.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace core = tessarn::core;

using namespace tessarn::app;
using tessarn::crypto::textToBytes;

namespace {

constexpr const char16_t* kTooShort =
    u"Warning:\nPassword AND Passphrase must be atleast 10 characters long.\nPlease choose a "
    u"longer password.\nSTOPPING PROCESS NOW";

// A headless window with its handlers, fresh for each use. The form is built from fe and unit, and
// members are initialised in declaration order, so both must stay declared above it.
struct Window {
    Window()
        : fe(initialWindowState(
              {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"})),
          form(fe, unit) {}
    Text operator[](Control c) const { return fe.text(c); }
    // The two secrets are typed as a user would, which also updates the length fields. The PIM is
    // set directly, so a test can enter values that typing cannot produce.
    void keyInputs(const Text& p, const Text& q, const Text& pim) {
        fe.userType(Control::I, p);
        fe.userType(Control::K, q);
        fe.setText(Control::Iter, pim);
    }
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn form;
};

// An independent, step-by-step computation of the pipeline straight on
// Crypto++, to check the window's run against.
struct Expected {
    // All four are narrow strings. The salts and subKey are upper-case hex, while O is the shaped
    // key and can hold any character that the substitutions insert.
    std::string O, salt1, salt2, subKey;
};

std::string bytes(const Text& t) {
    return tessarn::crypto::toStdString(textToBytes(t));
}

// Upper case is needed here, because the substitution patterns are written with the capitals A to
// F and match case-sensitively. The byte 0xAB becomes "AB". The source owns the attached filters
// and has pumped everything through by the end of its constructor.
std::string hexOf(const std::string& raw) {
    std::string out;
    CryptoPP::StringSource(raw, true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), true));
    return out;
}

// Returns the hash as hex text, not raw bytes, so a digest that is fed into the next step enters
// it as characters. Keccak_256 pads differently from SHA3-256, and the two cannot be exchanged.
template <class H>
std::string digest(const std::string& m) {
    std::string out;
    H h;
    CryptoPP::StringSource(m, true, new CryptoPP::HashFilter(h, new CryptoPP::StringSink(out)));
    return hexOf(out);
}

// The key is used as the bytes of its text, so a salt inside it counts as hex characters. The
// result is 128 hex characters.
std::string hmac512(const std::string& key, const std::string& m) {
    CryptoPP::HMAC<CryptoPP::SHA512> h(reinterpret_cast<const CryptoPP::byte*>(key.data()),
                                       key.size());
    std::string out;
    CryptoPP::StringSource(m, true, new CryptoPP::HashFilter(h, new CryptoPP::StringSink(out)));
    return hexOf(out);
}

// The result has bits / 4 hex characters: 256 bits are 32 bytes and 64 characters. The salt is
// taken as text, like the other inputs.
std::string pbkdf(const std::string& pw, const std::string& salt, int iterations, int bits) {
    std::string out(static_cast<std::size_t>(bits / 8), '\0');
    // Without at least one iteration nothing is derived and the buffer keeps its zero bytes,
    // whatever the password.
    if (iterations >= 1) {
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> kdf;
        kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size(), 0,
                      reinterpret_cast<const CryptoPP::byte*>(pw.data()), pw.size(),
                      reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(),
                      static_cast<unsigned>(iterations));
    }
    return hexOf(out);
}

std::string ascii(std::u16string_view s) {
    return bytes(Text(s));
}

// One pass from left to right, written apart from the replaceAll under test. The text that was
// inserted is not searched again. The pattern must not be empty, since the position would then
// never move forward.
std::string replaceAllNarrow(std::string s, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t at = 0;
    // The position jumps past the hit only after the text before it and the replacement have been
    // appended. With "AAA", "AA" and "B" the hit at 0 gives "B", the search goes on at 2, and the
    // rest "A" makes "BA".
    for (std::size_t hit; (hit = s.find(from, at)) != std::string::npos; at = hit + from.size())
        out += s.substr(at, hit - at) + to;
    return out + s.substr(at);
}

// The order of the steps is the definition of the key, so changing one here or in the handler
// changes every derived key. Both secrets and the special texts are converted to code page bytes
// first, and the later steps work on those.
Expected reference(const Text& P16, const Text& Q16, int n, const std::array<Text, 6>& X16,
                   int saltBits, int finalBits, const std::string& previousSubKey = "") {
    // The PIM also enters as decimal text, appended to each secret, so it changes the salts by
    // more than the iteration count.
    const std::string P = bytes(P16), Q = bytes(Q16), N = std::to_string(n);
    std::array<std::string, 6> X;
    for (std::size_t i = 0; i < 6; ++i) X[i] = bytes(X16[i]);
    Expected e;
    // The salt of this derivation is the hex SHA-256 of the same text that serves as its password,
    // so equal inputs always give equal salts.
    e.salt1 = pbkdf(P + N, digest<CryptoPP::SHA256>(P + N), n, saltBits);
    e.salt2 = pbkdf(Q + N, digest<CryptoPP::SHA256>(Q + N), n, saltBits);
    std::string O = hmac512(Q + e.salt2, P + e.salt1);
    // Together with the call above this makes n + 1 HMACs: a PIM of 3 runs four.
    for (int i = 0; i < n; ++i) O = hmac512(Q + e.salt2, O);
    O = digest<CryptoPP::Keccak_256>(O);
    // Holds only if the loop below runs no round; from a PIM of 1 on it is overwritten.
    e.subKey = previousSubKey;
    for (int i = 0; i < n; ++i) {
        O = digest<CryptoPP::Keccak_256>(O);
        // The six replacements run one after the other on the same text, so a text inserted for
        // one pattern can form a later one. With X2 set to "F0A9" the order of k therefore
        // matters.
        for (std::size_t k = 0; k < 6; ++k)
            O = replaceAllNarrow(O, ascii(tessarn::core::kInLoopPatterns[k]), X[k]);
        // The subkey is a side branch: it hashes the substituted text, while the next round goes
        // on from O itself. The value of the last round is the one that stays.
        e.subKey = digest<CryptoPP::Keccak_256>(O);
    }
    const std::string H3 = digest<CryptoPP::Keccak_384>(e.subKey + N + e.salt1);
    // The subkey, its Keccak-384 with the PIM and the first salt, and the second salt together
    // form the salt here. The count is 33 per PIM step, so a PIM of 3 gives 99 iterations.
    O = pbkdf(O, e.subKey + H3 + e.salt2, 33 * n, finalBits);
    using namespace tessarn::keygen;
    using namespace tessarn::core;
    for (const auto& s : kShapingStage1)
        O = replaceAllNarrow(O, ascii(s.pattern), ascii(s.replacement));
    // The 24 patterns take the six texts in turn: indexes 0, 6, 12 and 18 insert X1, and index 13
    // inserts X2.
    for (std::size_t i = 0; i < kShapingStage2.size(); ++i)
        O = replaceAllNarrow(O, ascii(kShapingStage2[i]), X[i % 6]);
    for (const auto& s : kShapingStage3)
        O = replaceAllNarrow(O, ascii(s.pattern), ascii(s.replacement));
    // Has to follow stage 3, as these two-character patterns would otherwise break up digit
    // triples before they could match.
    for (const auto& s : kShapingStage4)
        O = replaceAllNarrow(O, ascii(s.pattern), ascii(s.replacement));
    e.O = O;
    return e;
}

// The position in the array is the number of the field less one, which is what the pattern index
// in reference relies on.
std::array<Text, 6> specialFields(const Window& w) {
    return {w[Control::X1], w[Control::X2], w[Control::X3],
            w[Control::X4], w[Control::X5], w[Control::X6]};
}

// The shaped key can contain characters above 127, such as the "Ø" of the VeraCrypt preset, so it
// is compared as code page bytes with the reference.
std::string narrowOf(const Text& t) {
    return bytes(t);
}

}  // namespace

TEST(CalcClick, RefusesShortPasswordOrPassphraseAndChangesNothingElse) {
    struct Case {
        Text p, q;
        bool accepted;
    };
    const Case cases[] = {
        {u"123456789", u"0123456789", false},         {u"0123456789", u"123456789", false},
        {u"abcdefg\U0001F600", u"0123456789", false},  // 9 UTF-16 code units
        {u"abcdefgh\U0001F600", u"0123456789", true},  // 10 code units
        {u"0123456789", u"0123456789", true},
    };
    for (const Case& c : cases) {
        Window w;
        // Calc is disabled until a style is selected, and a user's click needs it enabled.
        w.fe.userClick(Control::Default);
        w.keyInputs(c.p, c.q, u"1");
        // A marker text and a set flag make both effects of a refusal visible: the status must
        // stay and the flag must be cleared.
        w.fe.state()[Control::Status].text = u"before";
        w.unit.KeysInitialized = true;
        w.fe.userClick(Control::Calc);
        if (c.accepted) {
            EXPECT_TRUE(w.fe.messages().empty());
            EXPECT_EQ(w[Control::Status], u"Hashing Completed");
            EXPECT_TRUE(w.unit.KeysInitialized);
        } else {
            // Stops the test here if there is no message, since the next line reads the first one.
            ASSERT_EQ(w.fe.messages().size(), 1u);
            EXPECT_EQ(w.fe.messages()[0], kTooShort);
            EXPECT_FALSE(w.unit.KeysInitialized);
            EXPECT_EQ(w[Control::Status], u"before");
            // These are the texts the two fields start with, so nothing was written to them.
            EXPECT_EQ(w[Control::O], u"O");
            EXPECT_EQ(w[Control::HashSalt1], u"HashSalt1");
        }
    }
}

TEST(CalcClick, PimThatIsNoNumberFailsAtTheFirstSaltAndKeepsTheOutputs) {
    Window w;
    w.fe.userClick(Control::LUKS);
    // Both secrets have ten characters and pass the length check, so the empty PIM is what stops
    // the run.
    w.keyInputs(u"0123456789", u"abcdefghij", u"");
    const Text before = w[Control::Status];
    w.fe.userClick(Control::Calc);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_EQ(w.fe.messages()[0], u"'' is not a valid integer value");
    // The flag is true although nothing was derived, unlike after a refusal or a cancel. On its
    // own it does not show that the outputs hold keys.
    EXPECT_TRUE(w.unit.KeysInitialized);
    // The status line shows again what it showed before the press.
    EXPECT_EQ(w[Control::Status], before);
    EXPECT_EQ(w[Control::O], u"O");
    EXPECT_EQ(w[Control::HashSalt1], u"HashSalt1");
    EXPECT_EQ(w[Control::HashSalt2], u"HashSalt2");
    EXPECT_EQ(w[Control::KeysizeLength], u"-");
    EXPECT_EQ(w[Control::PWLength], u"10");  // from typing, not from the run
}

struct StyleCase {
    const char* name;
    Control button;
    // Lengths in bits; the hex text has a quarter as many characters before shaping, so 128 bits
    // show as 32.
    int saltBits, finalBits;
};

class CalcAgainstReference : public testing::TestWithParam<StyleCase> {};

// The window's run equals the step-by-step computation for every style, with
// a PIM of 1 and of 3, and special-character texts holding digits and hex
// letters so that the substitutions chain.
TEST_P(CalcAgainstReference, AllOutputsMatch) {
    const auto& c = GetParam();
    // One digit each, because the number for the reference is taken from the first character
    // alone.
    for (const char16_t* pim : {u"1", u"3"}) {
        Window w;
        w.fe.userClick(c.button);
        w.keyInputs(u"Gr\u00fc\u00dfe-Password", u"a passphrase \u03C9 here", pim);
        // Holds hex letters and digits that can complete further patterns once inserted. The empty
        // X5 below deletes its patterns instead, so the key also changes length.
        w.fe.setText(Control::X2, u"F0A9");
        w.fe.setText(Control::X5, u"");
        // A character outside the code page enters the digests as "?".
        w.fe.setText(Control::X6, u"\u03C9E");
        w.fe.userClick(Control::Calc);
        ASSERT_TRUE(w.fe.messages().empty());
        // The inputs are read back from the window, so both computations start from the same
        // texts, presets of the style included.
        const Expected e = reference(w[Control::I], w[Control::K], pim[0] - u'0', specialFields(w),
                                     c.saltBits, c.finalBits);
        EXPECT_EQ(narrowOf(w[Control::HashSalt1]), e.salt1);
        EXPECT_EQ(narrowOf(w[Control::HashSalt2]), e.salt2);
        EXPECT_EQ(std::string(w.unit.SubKey2.c_str()), e.subKey);
        EXPECT_EQ(w.unit.SubKey3, w.unit.SubKey2);
        EXPECT_EQ(narrowOf(w[Control::O]), e.O);
        // Shaping replaces pairs by texts of other lengths, so the shown size is that of the
        // finished key and not finalBits / 4.
        EXPECT_EQ(w[Control::KeysizeLength],
                  core::IntToStr(static_cast<long long>(w[Control::O].size())));
        // The field counts the salt and the password together. With Paranoia that is 64 + 14 = 78
        // for this password, with LUKS 32 + 14 = 46.
        EXPECT_EQ(w[Control::PWLength],
                  core::IntToStr(static_cast<long long>(e.salt1.size() + w[Control::I].size())));
        EXPECT_EQ(w[Control::PassphraseLength],
                  core::IntToStr(static_cast<long long>(e.salt2.size() + w[Control::K].size())));
        EXPECT_EQ(w.fe.repaintedStatus().back(), u"Hashing Completed");
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, CalcAgainstReference,
                         testing::Values(StyleCase{"Paranoia", Control::Default, 256, 512},
                                         StyleCase{"LUKS", Control::LUKS, 128, 256},
                                         StyleCase{"VeraCrypt", Control::VeraCrypt, 128, 256},
                                         StyleCase{"EasyMode", Control::ezmode, 256, 128}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CalcClick, NoStyleSelectedComputesAsParanoia) {
    Window w;
    w.keyInputs(u"0123456789ab", u"0123456789", u"1");
    w.fe.click(Control::Calc);  // programmatic: works while disabled
    ASSERT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w[Control::HashSalt1].size(), 64u);
    // 64 salt characters plus the 12 of the password.
    EXPECT_EQ(w[Control::PWLength], u"76");
    const Expected e = reference(w[Control::I], w[Control::K], 1, specialFields(w), 256, 512);
    EXPECT_EQ(narrowOf(w[Control::O]), e.O);
}

// A PIM under which a derivation would run no iteration makes the key
// independent of the password: refused like a short password, after the
// length check, before anything is derived or shown.
class CalcPimRefused : public testing::TestWithParam<const char16_t*> {};

// A good run with PIM 1 comes first, so that the fields hold real results and a refusal that
// cleared or rewrote them would be noticed.
TEST_P(CalcPimRefused, ShowsTheWarningAndChangesNothingElse) {
    Window w;
    w.fe.userClick(Control::Default);
    w.keyInputs(u"0123456789", u"abcdefghij", u"1");
    w.fe.userClick(Control::Calc);
    ASSERT_TRUE(w.unit.KeysInitialized);
    const std::array<Control, 7> shown = {
        Control::O,        Control::HashSalt1,        Control::HashSalt2,
        Control::PWLength, Control::PassphraseLength, Control::KeysizeLength,
        Control::Status};
    std::array<Text, 7> before;
    for (std::size_t i = 0; i < shown.size(); ++i) before[i] = w[shown[i]];
    const auto subKey = w.unit.SubKey2;

    // Set directly, since the largest values cannot be typed. 65075262 x 33 is 2147483646 and
    // still fits; one more gives 2147483679, which is past 2147483647.
    w.fe.setText(Control::Iter, GetParam());
    w.fe.userClick(Control::Calc);
    // Compares the whole list, so the first run must have shown nothing and the second exactly
    // this one message.
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{Text(tessarn::core::kPimTooSmallMessage)});
    EXPECT_FALSE(w.unit.KeysInitialized);
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(w[shown[i]], before[i]);
    // The subkeys of the earlier run stay although the flag is cleared, so a reader of them has to
    // look at the flag as well.
    EXPECT_EQ(w.unit.SubKey2, subKey);
    EXPECT_EQ(w.unit.SubKey3, subKey);
}

// 65075263 is the smallest PIM whose 33 x n leaves the signed 32-bit range
// (it reads as a negative count), 130150524 wraps to -4; no typed PIM reaches
// them, a stored one can.
INSTANTIATE_TEST_SUITE_P(Pims, CalcPimRefused,
                         testing::Values(u"0", u"-1", u"-0", u"-2147483648", u"65075263",
                                         u"130150524"));

// Nine characters and a PIM of 0 break both rules at once, and only the length message may appear.
TEST(CalcClick, LengthCheckComesBeforeThePimCheck) {
    Window w;
    w.fe.userClick(Control::Default);
    w.keyInputs(u"012345678", u"abcdefghij", u"0");
    w.fe.userClick(Control::Calc);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{kTooShort});
    EXPECT_FALSE(w.unit.KeysInitialized);
}

TEST(CalcClick, PimOneIsTheSmallestAccepted) {
    Window w;
    w.fe.userClick(Control::Default);
    // One iteration for each salt and 33 for the final derivation.
    w.keyInputs(u"0123456789", u"abcdefghij", u"1");
    w.fe.userClick(Control::Calc);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_TRUE(w.unit.KeysInitialized);
    EXPECT_EQ(w[Control::Status], u"Hashing Completed");
}

// Only the units before a U+0000 reach the derivations, so only they count
// towards the ten characters.
struct NulCase {
    // Becomes part of the test name, so it must be unique and made of letters and digits.
    const char* name;
    Text password, passphrase;
    bool accepted;
};

class CalcNulInKeyInputs : public testing::TestWithParam<NulCase> {};

TEST_P(CalcNulInKeyInputs, CountsOnlyWhatEntersTheDerivation) {
    const NulCase& c = GetParam();
    Window w;
    w.fe.userClick(Control::Default);
    w.keyInputs(c.password, c.passphrase, u"1");
    w.fe.userClick(Control::Calc);
    EXPECT_EQ(w.unit.KeysInitialized, c.accepted);
    EXPECT_EQ(w.fe.messages(), c.accepted ? std::vector<Text>{} : std::vector<Text>{kTooShort});
}

// The explicit lengths count the U+0000, as in 3 + 1 + 10 = 14; without them the text would end
// there. The literals are split because digits right after \0 would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Texts, CalcNulInKeyInputs,
                         testing::Values(NulCase{"PasswordCutToThree",
                                                 Text(u"abc\0"
                                                      u"0123456789",
                                                      14),
                                                 u"abcdefghij", false},
                                         NulCase{"PassphraseCutToNine", u"0123456789",
                                                 Text(u"abcdefghi\0"
                                                      u"x",
                                                      11),
                                                 false},
                                         NulCase{"TenBeforeTheNul",
                                                 Text(u"0123456789\0"
                                                      u"x",
                                                      12),
                                                 u"abcdefghij", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Each window runs twice, so the second run starts with the subkeys of the first in place, and the
// results of the two windows must still agree.
TEST(CalcClick, SameInputsGiveTheSameKeysOnEveryRun) {
    Window a, b;
    for (Window* w : {&a, &b}) {
        w->fe.userClick(Control::ezmode);
        w->keyInputs(u"0123456789", u"abcdefghij", u"2");
        w->fe.userClick(Control::Calc);
        w->fe.userClick(Control::Calc);
    }
    EXPECT_EQ(a[Control::O], b[Control::O]);
    EXPECT_EQ(a.unit.SubKey2, b.unit.SubKey2);
}

namespace {
// Asks for a cancel from the first progress report on, so the run is stopped while a derivation is
// under way and not before it starts. The flag is atomic, so the two calls may come from different
// threads.
class CancelAtFirstReport : public tessarn::crypto::OperationObserver {
public:
    void progress(std::uint64_t, std::uint64_t) override { m_reported = true; }
    bool cancelRequested() const override { return m_reported; }

private:
    std::atomic<bool> m_reported{false};
};
}  // namespace

TEST(CalcClick, CancelEndsTheRunAndPutsTheUnitValuesBack) {
    Window w;
    w.fe.userClick(Control::Default);
    // Large enough for the run to be still going at the first report, yet not refused: 33 x
    // 9999999 is 329999967, within the signed 32-bit range.
    w.keyInputs(u"0123456789", u"abcdefghij", u"9999999");
    CancelAtFirstReport observer;
    // Declared after the observer, so it is destroyed first and never points to a dead one.
    tessarn::crypto::ScopedObserver scope(&observer);
    const Text before = w[Control::Status];
    w.fe.userClick(Control::Calc);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_EQ(w.fe.messages()[0], u"Operation cancelled.");
    // The unit-level values and the window are as before the press.
    EXPECT_FALSE(w.unit.KeysInitialized);
    EXPECT_EQ(w[Control::Status], before);
    EXPECT_EQ(w[Control::O], u"O");
}

TEST(KeyStyles, EachStyleFillsItsPresetsCodeAndStatus) {
    // The code of a style is its index in kKeyStyles written as a digit, so reordering that table
    // changes the codes.
    const char codes[] = {'0', '1', '2', '3'};
    for (std::size_t i = 0; i < tessarn::keygen::kKeyStyles.size(); ++i) {
        const auto& style = tessarn::keygen::kKeyStyles[i];
        Window w;
        EXPECT_FALSE(w.fe.state()[Control::Calc].enabled);
        w.fe.userClick(style.button);
        EXPECT_TRUE(w.fe.state()[Control::Calc].enabled);
        EXPECT_EQ(std::string(w.unit.KeyStyleCode.c_str()), std::string(1, codes[i]));
        // Goes through the translation as the handler's text does, so the check does not depend on
        // the language in use.
        EXPECT_EQ(w[Control::Status], Text(tessarn::i18n::tr16(style.status)));
        const auto x = specialFields(w);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(x[k], Text(style.presets[k]));
    }
}

// Selecting a button of the group does not clear VeraCrypt by itself, nor the other way round, so
// both directions are tried.
TEST(KeyStyles, VeraCryptOutsideTheGroupStaysExclusive) {
    Window w;
    w.fe.userClick(Control::ezmode);
    w.fe.userClick(Control::VeraCrypt);
    EXPECT_FALSE(w.fe.checked(Control::ezmode));
    EXPECT_TRUE(w.fe.checked(Control::VeraCrypt));
    EXPECT_EQ(std::string(w.unit.KeyStyleCode.c_str()), "2");
    EXPECT_EQ(w[Control::X1], u"\u00D8");
    w.fe.userClick(Control::LUKS);
    EXPECT_FALSE(w.fe.checked(Control::VeraCrypt));
    w.fe.userClick(Control::VeraCrypt);
    EXPECT_FALSE(w.fe.checked(Control::LUKS));
    // VeraCrypt then computes with the short lengths.
    w.keyInputs(u"0123456789", u"abcdefghij", u"1");
    w.fe.userClick(Control::Calc);
    // 128 bits as hex; a leftover EasyMode or Paranoia selection would give 64.
    EXPECT_EQ(w[Control::HashSalt1].size(), 32u);
}

TEST(KeyStyles, EditsStayUntilAnotherStyleIsSelected) {
    Window w;
    w.fe.userClick(Control::LUKS);
    w.fe.userType(Control::X5, u"edited");
    w.fe.userClick(Control::LUKS);  // already selected: runs nothing
    EXPECT_EQ(w[Control::X5], u"edited");
    w.fe.userClick(Control::Default);
    w.fe.userClick(Control::LUKS);
    // Index 1 is LUKS and index 4 is X5, so the preset has replaced the edit.
    EXPECT_EQ(w[Control::X5], Text(tessarn::keygen::kKeyStyles[1].presets[4]));
}

TEST(KeyStyles, SettingParanoiaAgainLeavesFieldsAndStatus) {
    Window w;
    w.fe.setChecked(Control::Default, true);
    w.fe.setText(Control::X1, u"mine");
    w.fe.setText(Control::Status, u"keep");
    // The button is already checked, so setting it again must not run the handler, which would put
    // the presets and its status text back.
    w.fe.setChecked(Control::Default, true);
    EXPECT_EQ(w[Control::X1], u"mine");
    EXPECT_EQ(w[Control::Status], u"keep");
    EXPECT_EQ(std::string(w.unit.KeyStyleCode.c_str()), "0");
}

// The estimate beside the PIM comes from a real run of the handler, on a
// window of its own.
TEST(PimCalibration, RunsInitializeKeysOnAWindowOfItsOwn) {
    const double seconds = tessarn::core::secondsOfInitializeKeys(tessarn::core::kCalibrationPim);
    EXPECT_GT(seconds, 0.0);
    // The salts of the calibration run are derived as at every larger PIM.
    EXPECT_TRUE(tessarn::core::saltsInParallel(tessarn::core::kCalibrationPim) ==
                tessarn::core::saltsInParallel(1000000));
    const tessarn::core::PimTimeEstimate estimate = tessarn::core::measurePimTimes();
    // Compares two estimates from one measurement, so the check does not depend on the speed of
    // the machine.
    EXPECT_GT(estimate.seconds(50000), estimate.seconds(tessarn::core::kCalibrationPim));
}
