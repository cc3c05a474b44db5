// The window's shell handlers on the headless front end.
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessarn::app;

namespace {

// The members are set up in the order they are declared and taken down in reverse. The form is
// built from references to `fe` and `unit`, so both must stay above it.
struct Window {
    Window()
        : fe(initialWindowState(
              {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"})),
          form(fe, unit) {}
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn form;
};

}  // namespace

TEST(Shell, FormCreateSetsTheHintTime) {
    Window w;
    EXPECT_EQ(w.fe.state().hintHidePause, 15000);
    EXPECT_EQ(w.unit.KeyStyleCode, "0");
    EXPECT_FALSE(w.unit.KeysInitialized);
    EXPECT_TRUE(w.unit.SubKey2.empty());
}

TEST(Shell, LengthDisplaysCountUtf16Units) {
    Window w;
    // The emoji lies outside the Basic Multilingual Plane and takes a surrogate pair, so the
    // display shows 3 + 2 = 5 for these four characters.
    w.fe.userType(Control::I, u"abc\U0001F600");
    EXPECT_EQ(w.fe.text(Control::PWLength), u"5");
    w.fe.userType(Control::I, u"");
    EXPECT_EQ(w.fe.text(Control::PWLength), u"0");
    w.fe.userType(Control::K, u"0123456789");
    EXPECT_EQ(w.fe.text(Control::PassphraseLength), u"10");
}

TEST(Shell, HideCharactersMasksElevenFieldsOnce) {
    Window w;
    // Kept to show that masking changes how the field is drawn and leaves its text as it was.
    const Text before = w.fe.text(Control::I);
    w.fe.userClick(Control::CheckHidePWFields);
    const auto& s = w.fe.state();
    for (Control c : {Control::I, Control::K, Control::X1, Control::X2, Control::X3, Control::X4,
                      Control::X5, Control::X6, Control::Iter, Control::BddyLstPw, Control::Pin})
        EXPECT_EQ(s[c].passwordChar, u'*') << controlName(c);
    for (Control c : {Control::O, Control::Message, Control::BuddyNameEdit, Control::HashSalt1})
        EXPECT_EQ(s[c].passwordChar, 0) << controlName(c);
    EXPECT_FALSE(s[Control::CheckHidePWFields].visible);
    EXPECT_FALSE(s[Control::CheckHidePWFields].enabled);
    EXPECT_EQ(w.fe.text(Control::Status), u"Sensitive data has been shadowed");
    EXPECT_EQ(w.fe.text(Control::I), before);
    // A marker: had the second click still run the handler, the status line would hold the
    // shadowing message again instead of "x".
    w.fe.state()[Control::Status].text = Text(u"x");
    w.fe.userClick(Control::CheckHidePWFields);  // gone: nothing happens
    EXPECT_EQ(w.fe.text(Control::Status), u"x");
}

TEST(Shell, BannerCommandFailureChangesNothing) {
    Window w;
    const auto before = w.fe.state().fields;
    ::setenv("SHELL", "/bin/false", 1);
    // This shell starts and exits with a failure, while the next one cannot be started. Neither
    // may bring up a message or change a field's text.
    w.fe.userClick(Control::Image1);
    ::setenv("SHELL", "/nonexistent/shell", 1);
    w.fe.userClick(Control::Image1);
    ::unsetenv("SHELL");
    EXPECT_TRUE(w.fe.messages().empty());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(w.fe.state().fields[i].text, before[i].text);
}
