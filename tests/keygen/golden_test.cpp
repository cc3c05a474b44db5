// Golden vectors: full "Initialize Keys" runs from fixed inputs, pinned so
// that any change to a constant or a step of the pipeline is noticed. The
// values were produced by this pipeline and agree with the independent
// step-by-step computation in calc_test.cpp.
#include "crypto/codepage.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <gtest/gtest.h>

using namespace tessarn::app;
using tessarn::crypto::utf16ToUtf8;

namespace {

// The PIM is the text put into the window, not a number. An empty brace pair for x sets all six
// pointers to null.
struct Inputs {
    Control style;
    const char16_t* pim;
    std::array<const char16_t*, 6> x;  // all nullptr: the style's presets
};

// Every expected value is text as the window or the unit holds it, lengths included. The lengths
// fit together: the 21-character password and a 64-digit salt give 85, the 18-character passphrase
// gives 82, and with the 32-digit salts of LUKS and VeraCrypt they are 53 and 50.
struct Golden {
    const char* name;
    const char* O;  // UTF-8
    const char* salt1;
    const char* salt2;
    const char* subKey;
    const char* pwLength;
    const char* passphraseLength;
    const char* keysizeLength;
};

// Password "correct horse battery", passphrase "Grüße aus München!".
const std::pair<Inputs, Golden> kGolden[] = {
    {{Control::Default, u"1", {}},
     {"ParanoiaPim1",
      "CAfR6SwoZ3D10yF8Ep^;:081A4zKF1ADE9Wo5YbF08CA6AA5jUE8EuCwC!wT5R35^;:0jE2E%&*E9D14eA+=42fR5!"
      "2RpEEUFLwTRpC2QJDtDCDj7fRAQi5Wo",
      "71DE211108C21C865EC10082DB517745BD3B41D7AAE9AFDE9F1C14599BC03FE6",
      "E73226C88BF0F1213218F1EBE37B8D222C0194ABD368852CFBC042333382F50A",
      "A01D3BB62E8FC4782E16063E42754C5FE1BAA56B57E664959EC9DC64B2E795C5", "85", "82", "121"}},
    {{Control::Default, u"5", {}},
     {"ParanoiaPim5",
      "BF6ZvSeAd89BB@7~n35%&*nEB6wT10D #E6%&*y5tBBDYbACjD4Rp5J9Zh8ED8fR67 "
      "#A6+=4210%&*A0!yBkMQiFFgVF@7~n34mYuFlBGEuFFqXTqA9D+=42N927F3Gu",
      "04F870BB52EAD6F026183FBF8AF6D6B3A7A04453C77FC2AD12252B59AFB2AC60",
      "45128E35225ACA41FD997D8232872E66506A64074638B1A251AA33A30FDBBD21",
      "A08E07ADA873BE89A3D095165DC5F3AA4C1B5F840A2F69F7B3AE4730C4EB5A0B", "85", "82", "129"}},
    {{Control::LUKS, u"2", {}},
     {"LuksPim2", "4uAy3#$%75TEC7Cb43k7qzk7qz0. ,2CHP0P7Jk7qzBx9B6AE65r. ,FF4JWoQ",
      "56896D8DD90A67F613424E0A5CD496E9", "0C1EE98A5EE56FEE2F0CBC0269E12EAB",
      "D87FD64399102776AA72E65BF11DCA9B1BCC872D43815EDE3C4E682A620F574A", "53", "50", "62"}},
    {{Control::VeraCrypt, u"1", {}},
     {"VeraCryptPim1", "dL5B40Hd7DrfRØCC778EF6B43sN?n0tGo( )FBACEDD10ÆAwT3oZEXkD8",
      "71DE211108C21C865EC10082DB517745", "E73226C88BF0F1213218F1EBE37B8D22",
      "13D89F2B535ADBD6649912FBFE06CB1B7B990BC5C080C1F7404C8C6850D6D617", "53", "50", "57"}},
    {{Control::ezmode, u"3", {}},
     {"EasyModePim3", "10k106ARpLmB0qXvSvS8! - .CC2YzKF9",
      "018A970816278D11693DA69C1A3133AF0C79CC6AF4CA69C59FCC7FCF5AC348C9",
      "64BCE0CD26667DBD24D08DF69C91A74FC07412EBD62881AD584405027541B5C8",
      "86825C914BAE8207FC8C14CF7AC7EB3093E1157FF16B242412510BCBB6E964A7", "85", "82", "33"}},
    {{Control::Default, u"2", {u"A3", u"0A9F", u"1E", u"", u"FC7", u"EB"}},
     {"ChainingSpecials",
      "Q1ACmEBKEKA9Lm8K8fRfRFC7FC77sNBxECEEE9B9kFDBK1AClC21Iw0BAVBAAC95RJBT43DPaBA3DjUDK6cJ5KR3q4FB"
      "oZFCwB4DlG3KF5UC4F",
      "56896D8DD90A67F613424E0A5CD496E96C3F19541284984F309BDF41547FE190",
      "0C1EE98A5EE56FEE2F0CBC0269E12EAB1D9590D94B110A2FB5F308812C2D161A",
      "1B6FAC57061661AFAE7F0BB3D692BC59F4F18CE178A22B7E28A7D5B1B4883114", "85", "82", "110"}},
};

void typeInputs(HeadlessFrontEnd& fe) {
    fe.userType(Control::I, u"correct horse battery");
    fe.userType(Control::K, u"Gr\u00fc\u00dfe aus M\u00fcnchen!");
}

}  // namespace

class GoldenKeys : public testing::TestWithParam<std::pair<Inputs, Golden>> {};

TEST_P(GoldenKeys, RunGivesThePinnedOutputs) {
    const auto& [in, g] = GetParam();
    HeadlessFrontEnd fe(initialWindowState({u"x", u"y", u"z"}));
    Unit1 unit;
    // The form works on the front end and the unit it is given, so it is declared last and thus
    // destroyed first.
    TTessarn form(fe, unit);
    // The style is chosen before the other fields are filled. Rows without special texts of their
    // own depend on this click for their presets, and the row that has its own puts them in
    // afterwards.
    fe.userClick(in.style);
    typeInputs(fe);
    fe.setText(Control::Iter, in.pim);
    const Control fields[6] = {Control::X1, Control::X2, Control::X3,
                               Control::X4, Control::X5, Control::X6};
    // The first pointer speaks for all six: a row gives every text or none. An empty text is not
    // null, so it is still written and replaces what the field held.
    if (in.x[0])
        for (std::size_t i = 0; i < 6; ++i) fe.setText(fields[i], in.x[i]);
    fe.userClick(Control::Calc);
    // A refused run shows a message, as the PIM 0 test below expects, so the test stops here
    // instead of reporting a mismatch for each output.
    ASSERT_TRUE(fe.messages().empty());
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::O)), g.O);
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::HashSalt1)), g.salt1);
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::HashSalt2)), g.salt2);
    EXPECT_EQ(std::string(unit.SubKey2.c_str()), g.subKey);
    EXPECT_EQ(unit.SubKey3, unit.SubKey2);
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::PWLength)), g.pwLength);
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::PassphraseLength)), g.passphraseLength);
    // This is the length of the derived text in characters, not in UTF-8 bytes: the VeraCrypt row
    // has 57 characters but 59 bytes, as its two accented capitals take two bytes each.
    EXPECT_EQ(utf16ToUtf8(fe.text(Control::KeysizeLength)), g.keysizeLength);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, so a new
// row must follow suit.
INSTANTIATE_TEST_SUITE_P(Runs, GoldenKeys, testing::ValuesIn(kGolden),
                         [](const auto& row) { return std::string(row.param.second.name); });

// PIM 0 ran no iteration and gave the same key for every password; it is
// refused now, so no run of it leaves a key behind, however often it is tried.
TEST(GoldenKeysPimZero, IsRefusedOnEveryRunAndLeavesTheStartValues) {
    HeadlessFrontEnd fe(initialWindowState({u"x", u"y", u"z"}));
    Unit1 unit;
    TTessarn form(fe, unit);
    fe.userClick(Control::Default);
    typeInputs(fe);
    fe.setText(Control::Iter, u"0");
    // Form, unit and front end are kept between the two clicks, so anything the first refusal left
    // behind would show in the second. Messages pile up, hence one after the first run and two
    // after the second.
    for (int run = 0; run < 2; ++run) {
        fe.userClick(Control::Calc);
        EXPECT_EQ(fe.messages().size(), static_cast<std::size_t>(run + 1));
        EXPECT_EQ(fe.text(Control::O), u"O");
        EXPECT_EQ(fe.text(Control::HashSalt1), u"HashSalt1");
        EXPECT_TRUE(unit.SubKey2.empty());
        EXPECT_EQ(fe.text(Control::KeysizeLength), u"-");
        EXPECT_FALSE(unit.KeysInitialized);
    }
}
