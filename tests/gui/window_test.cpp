// The window as a user meets it: typing, clicking and double-clicking real
// widgets, and reading what they show.
#include "gui/artwork.h"
#include "support/wipe_steps.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <vector>

using namespace window_test;

// Reads the window just as the fixture's constructor leaves it: shown, seeded with the three
// sample texts, nothing clicked or typed yet. A value that changes here changes the starting point
// of the other fixture tests too.
TEST_F(WindowTest, ShowsEveryFieldWithItsDesignValues) {
    QWidget* window = fe.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessarn 1.0.0"));
    EXPECT_EQ(window->size(), QSize(1095, 466));
    // Equal minimum and maximum sizes are what make the window impossible to resize, so the 1095
    // by 466 above holds for as long as it is open.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    EXPECT_EQ(get<QGroupBox>(Control::KeySetupGroupBox)->title(), QStringLiteral("Key Setup"));
    EXPECT_EQ(get<QGroupBox>(Control::MessageCrypterGroupBox)->title(),
              QStringLiteral("Message Crypter"));
    EXPECT_EQ(get<QGroupBox>(Control::CryptoBox)->title(), QStringLiteral("Encryption Options"));
    EXPECT_EQ(get<QGroupBox>(Control::BuddylistGroupBox)->title(), QStringLiteral("My Contacts"));
    // The four key styles are one group inside the Key Setup box.
    QWidget* styles = fe.widget(Control::Default)->parentWidget();
    EXPECT_EQ(styles->parentWidget(), fe.widget(Control::KeySetupGroupBox));
    for (Control c : {Control::LUKS, Control::VeraCrypt, Control::ezmode})
        EXPECT_EQ(fe.widget(c)->parentWidget(), styles);

    EXPECT_EQ(edit(Control::I)->placeholderText(), QStringLiteral("Enter your password here"));
    EXPECT_EQ(edit(Control::K)->placeholderText(), QStringLiteral("Enter a Passphrase here"));
    EXPECT_EQ(edit(Control::I)->maxLength(), 128);
    EXPECT_EQ(edit(Control::Iter)->maxLength(), 7);
    EXPECT_EQ(edit(Control::Pin)->maxLength(), 4);
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("1337"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("Pin"));
    EXPECT_EQ(shown(Control::O), QStringLiteral("O"));
    EXPECT_EQ(shown(Control::X4), QStringLiteral(" "));
    EXPECT_EQ(shown(Control::I), QStringLiteral("Password10"));
    EXPECT_EQ(shown(Control::Message), QStringLiteral("Secret Message\n\n\n"));
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("-"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Status"));
    EXPECT_EQ(get<QPushButton>(Control::Calc)->text(), QStringLiteral("Initialize Keys"));
    EXPECT_EQ(get<QRadioButton>(Control::Algo7)->text(), QStringLiteral("AES->Blowfish->Twofish"));
    // "Initialize Keys" starts locked and is enabled by choosing a key style. That is why
    // initializeKeys clicks Default before it clicks Calc.
    EXPECT_FALSE(fe.widget(Control::Calc)->isEnabled());
    // isVisible() is also false for any child of a hidden window, so this line says something
    // about the field only because the fixture has already shown the window.
    EXPECT_FALSE(fe.widget(Control::HashSalt1)->isVisible());
    EXPECT_FALSE(fe.widget(Control::HashSalt2)->isEnabled());
    for (Control c : {Control::Default, Control::LUKS, Control::VeraCrypt, Control::ezmode,
                      Control::Algo1, Control::Algo7})
        EXPECT_FALSE(isChecked(c));

    // Hints stay up for the 15 seconds that FormCreate set.
    EXPECT_EQ(fe.widget(Control::Pin)->toolTip(),
              QStringLiteral("YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A "
                             "VALUE BETWEEN 1111-8888."));
    // Qt takes the duration in milliseconds, so 15000 is the 15 seconds.
    EXPECT_EQ(fe.widget(Control::Pin)->toolTipDuration(), 15000);
    EXPECT_TRUE(
        fe.widget(Control::X3)->toolTip().startsWith(QStringLiteral("SpecialCharactersField3 - ")));

    const QFont status = fe.widget(Control::Status)->font();
    EXPECT_EQ(status.pixelSize(), 16);
    EXPECT_TRUE(status.bold());
    EXPECT_EQ(fe.widget(Control::Status)->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(fe.widget(Control::I)->font().pixelSize(), 11);

    // Every field's widget carries its control's name (assistive technology
    // reads the captions instead: accessibility_test.cpp).
    for (int i = 1; i < static_cast<int>(tessarn::app::kControlCount); ++i) {
        // The loop starts at 1, so the enum value 0 is not looked up. A control added to the enum
        // below kControlCount is covered here without touching the test, and fails it until it has
        // a widget with the right name.
        const auto c = static_cast<Control>(i);
        // Asserted rather than expected, because the next line dereferences the widget; the
        // streamed name tells which control lacks one.
        ASSERT_NE(fe.widget(c), nullptr) << tessarn::app::controlName(c);
        EXPECT_EQ(fe.widget(c)->objectName().toStdString(), tessarn::app::controlName(c));
    }
}

// The program icon at every size a desktop asks for; drawn once, the window and
// the application share it (drawing it is a noticeable part of the start).
TEST_F(WindowTest, CarriesTheProgramIconDrawnOnce) {
    // Copies of a QIcon share their data and their cacheKey, while an icon drawn anew gets another
    // key. Equal keys below therefore mean one drawing shared by the window and later callers, not
    // merely two icons that look alike.
    const QIcon icon = tessarn::gui::appIcon();
    EXPECT_EQ(
        icon.availableSizes(),
        (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    EXPECT_EQ(fe.window()->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(tessarn::gui::appIcon().cacheKey(), icon.cacheKey());
}

// Walks Qt's focus chain instead of pressing Tab. The four style buttons are a single Tab stop, so
// key presses would step over LUKS, VeraCrypt and ezmode, yet their place in the chain still
// matters.
TEST_F(WindowTest, TabOrderFollowsTheLayout) {
    const Control expected[] = {Control::I,    Control::K,         Control::X1,
                                Control::X2,   Control::X3,        Control::X4,
                                Control::X5,   Control::X6,        Control::Default,
                                Control::LUKS, Control::VeraCrypt, Control::ezmode};
    QWidget* w = fe.widget(Control::I);
    for (std::size_t n = 1; n < std::size(expected); ++n) {
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus);
        EXPECT_EQ(w, fe.widget(expected[n])) << "after " << n;
    }
}

// Each radio group is one Tab stop (its first button, then the selected
// one); the arrows move inside it and select as a click does; its members
// are read as the children of one named group.
TEST_F(WindowTest, EachRadioGroupIsOneTabStopWithTheArrowsInside) {
    // One radio group and its surroundings: the Tab stops just before and after it, the members in
    // the order the arrow key visits them, the arrow that moves forward, and the name a screen
    // reader is given.
    struct Group {
        Control before;
        std::vector<Control> members;
        Control after;
        Qt::Key arrow;
        QString name;
    };
    const Group groups[] = {
        {Control::X6,
         {Control::Default, Control::LUKS, Control::VeraCrypt, Control::ezmode},
         Control::Iter,
         Qt::Key_Right,
         QStringLiteral("Key style")},
        {Control::Message,
         {Control::Algo1, Control::Algo2, Control::Algo3, Control::Algo4},
         Control::AgeFormat,
         Qt::Key_Down,
         QStringLiteral("Encryption Options")},
    };
    // Keyboard focus takes effect only in an active window. Without this wait focusWidget() could
    // still be null when the first key is sent to it.
    fe.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fe.window()));
    // Asked afresh at each use, since nearly every key below moves the focus; a pointer kept from
    // before would send the next key to the widget just left.
    const auto focused = [] { return QApplication::focusWidget(); };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name.toStdString());
        // Before anything is selected, from either side.
        fe.widget(g.after)->setFocus(Qt::TabFocusReason);
        // Backwards into a group with no selection must also land on the first button, not on the
        // last one, which is the nearest in the chain.
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), fe.widget(g.members.front()));
        fe.widget(g.before)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), fe.widget(g.members.front()));
        // The focus sits on the first member, still unchecked, when the loop begins. Each arrow
        // press moves one on and checks the button it reaches. The check on the previous button
        // proves exclusivity from n = 2 on; at n = 1 that button had never been checked. The loop
        // ends with the last member focused and checked.
        for (std::size_t n = 1; n < g.members.size(); ++n) {
            QTest::keyClick(focused(), g.arrow);
            EXPECT_EQ(focused(), fe.widget(g.members[n])) << n;
            EXPECT_TRUE(isChecked(g.members[n])) << n;
            EXPECT_FALSE(isChecked(g.members[n - 1])) << n;
        }
        // From here the group has a selection, so its Tab stop has moved from the first member to
        // the last. Leaving forwards, coming back and leaving backwards must each take a single
        // key press.
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(focused(), fe.widget(g.after));
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), fe.widget(g.members.back()));  // the selected one
        QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), fe.widget(g.before));

        // The first member's accessible parent is the reference that the loop below compares every
        // member's parent with. It is asserted non-null before its role and name are read.
        QAccessibleInterface* group =
            QAccessible::queryAccessibleInterface(fe.widget(g.members.front()))->parent();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_EQ(group->text(QAccessible::Name), g.name);
        for (Control c : g.members)
            EXPECT_EQ(QAccessible::queryAccessibleInterface(fe.widget(c))->parent()->object(),
                      group->object());
    }
}

// The length displays count UTF-16 code units, as QString::size() does, and must be right after
// every single key, not only once the typing has ended.
TEST_F(WindowTest, LengthDisplaysFollowTyping) {
    QLineEdit* i = edit(Control::I);
    QTest::keyClick(i, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(i, Qt::Key_Backspace);
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("0"));
    // Six characters, one of them outside ASCII. Each goes in through typeText as its own key
    // press, so the display has to read 1, 2 and so on up to 6.
    const QString typed = QStringLiteral("s\u00e9cret");
    for (int n = 0; n < typed.size(); ++n) {
        typeText(i, typed.mid(n, 1));
        EXPECT_EQ(shown(Control::PWLength), QString::number(n + 1));
    }
    // A character outside the Basic Multilingual Plane counts two code units.
    typeText(i, QString::fromUtf16(u"\U0001F511"));
    // The key sign is stored as a surrogate pair, so the display goes from 6 straight to 8.
    EXPECT_EQ(shown(Control::PWLength), QString::number(typed.size() + 2));
    retype(Control::K, QStringLiteral("four"));
    EXPECT_EQ(shown(Control::PassphraseLength), QStringLiteral("4"));
    // What the handlers work on is the front end's record, not the widget, so the typing has to
    // arrive there as well.
    EXPECT_EQ(fe.state()[Control::K].text, u"four");
}

TEST_F(WindowTest, TypingKeepsToDigitsAndLengthLimits) {
    // Both limits act on one input: the letter is refused, then the digits 1 to 7 fill the seven
    // places and 8 and 9 are dropped. The record must hold the same filtered text as the widget.
    retype(Control::Iter, QStringLiteral("12a3456789"));
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("1234567"));
    EXPECT_EQ(fe.state()[Control::Iter].text, u"1234567");
    // The design text "Pin" can be deleted, but no letter typed.
    QLineEdit* pin = edit(Control::Pin);
    pin->setFocus();
    // Puts the cursor at the end with nothing selected, so that Backspace takes just the last
    // letter. With the text selected it would delete all of "Pin".
    pin->end(false);
    QTest::keyClick(pin, Qt::Key_Backspace);
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("Pi"));
    QTest::keyClicks(pin, QStringLiteral("x"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("Pi"));
    // retype selects everything first, so the leftover "Pi" is replaced and all four places are
    // free for the digits 1 to 4.
    retype(Control::Pin, QStringLiteral("123456"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("1234"));
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("Tipp: the bigger the Pin, the more secure the encryption!"));
}

TEST_F(WindowTest, StyleButtonsFillPresetsAndStayExclusive) {
    const Control specials[] = {Control::X1, Control::X2, Control::X3,
                                Control::X4, Control::X5, Control::X6};
    // Lengths of the six special character fields in the order X1 to X6. They tell the presets
    // apart without writing the presets themselves into the test.
    auto lengths = [&] {
        std::vector<int> out;
        for (Control c : specials) out.push_back(static_cast<int>(shown(c).size()));
        return out;
    };
    // A disabled button swallows the click. The unchanged status text on the next line shows that
    // no handler ran.
    click(Control::Calc);  // disabled before the first style
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Status"));

    click(Control::ezmode);
    EXPECT_TRUE(isChecked(Control::ezmode));
    EXPECT_EQ(lengths(), (std::vector<int>{4, 5, 5, 3, 3, 3}));
    EXPECT_TRUE(fe.widget(Control::Calc)->isEnabled());
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected special characters for ezmode. Lazy dog!"));

    click(Control::VeraCrypt);
    EXPECT_TRUE(isChecked(Control::VeraCrypt));
    EXPECT_FALSE(isChecked(Control::ezmode));
    EXPECT_EQ(lengths(), (std::vector<int>{1, 1, 1, 1, 3, 1}));
    // The choice must also reach the logic's own state, not just the button and the fields.
    EXPECT_EQ(unit.KeyStyleCode, "2");
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected special characters for VeryCrypt."));

    // A click on the selected button keeps it selected and runs nothing.
    retype(Control::X5, QStringLiteral("edited"));
    // The edit above is the probe: had the click run the style's handler again, X5 would be back
    // to its preset of three characters instead of "edited".
    click(Control::VeraCrypt);
    EXPECT_TRUE(isChecked(Control::VeraCrypt));
    EXPECT_EQ(shown(Control::X5), QStringLiteral("edited"));

    click(Control::Default);
    EXPECT_TRUE(isChecked(Control::Default));
    EXPECT_FALSE(isChecked(Control::VeraCrypt));
    EXPECT_EQ(lengths(), (std::vector<int>{1, 2, 3, 4, 6, 6}));
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected Paranoid special characters. Good choice!"));
}

TEST_F(WindowTest, InitializeKeysShowsTheKeyAndLengths) {
    // The message list is checked first, so that a refusal shows up with its text rather than as a
    // puzzling key or length further down.
    initializeKeys(QStringLiteral("2"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QString key = shown(Control::O);
    // "O" is the field's design text. If it were still there, no key would have been put in the
    // field.
    EXPECT_NE(key, QStringLiteral("O"));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(shown(Control::KeysizeLength), QString::number(key.size()));
    // The fixture's password has 10 characters and its passphrase 19. After the initialization the
    // displays read 64 more than that, 74 and 83, not the length of what was typed.
    EXPECT_EQ(shown(Control::PWLength), QString::number(64 + 10));
    EXPECT_EQ(shown(Control::PassphraseLength), QString::number(64 + 19));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Hashing Completed"));
    EXPECT_TRUE(unit.KeysInitialized);
    EXPECT_FALSE(fe.widget(Control::HashSalt1)->isVisible());
    EXPECT_TRUE(fe.widget(Control::Calc)->isEnabled());  // unlocked again
}

TEST_F(WindowTest, EncryptThenDecryptRestoresTheMemo) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo7);
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected AES->Blowfish->Twofish encryption!"));
    auto* memo = memoView();
    // Clears the design text first; otherwise "Secret Message" and its line breaks would be
    // encrypted together with what is typed.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_EQ(shown(Control::Message), QString());
    QTest::keyClicks(memo, QStringLiteral("Meet at noon"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("by the gate"));

    click(Control::Cipher);
    waitIdle();
    // isUpperHex is false for an empty text and for any blank or line break, so this one check
    // also rules out an emptied memo and the plain text left in place.
    EXPECT_TRUE(isUpperHex(shown(Control::Message)))
        << shown(Control::Message).left(40).toStdString();
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Textencryption finished."));

    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(shown(Control::Message), QStringLiteral("Meet at noon\nby the gate"));
    // The memo widget separates lines with a bare line feed, the record with carriage return and
    // line feed. A comparison between the two has to allow for that.
    EXPECT_EQ(fe.state()[Control::Message].text, u"Meet at noon\r\nby the gate");
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Deciphering finished."));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WindowTest, MemoEmptiesByDoubleClickOrShortcut) {
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    // Widget and record are checked separately: a memo that only looked empty would still hand its
    // old text to the next operation.
    EXPECT_TRUE(fe.state()[Control::Message].text.empty());
    QTest::keyClicks(memo, QStringLiteral("draft"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown(Control::Message).isEmpty());
}

TEST_F(WindowTest, HideCharactersMasksTheSecretFields) {
    // Replaces the design text "Pin" with digits, so that the check on the untouched value further
    // down is made on something a user typed.
    retype(Control::Pin, QStringLiteral("42"));
    click(Control::CheckHidePWFields);
    for (Control c :
         {Control::I, Control::K, Control::X1, Control::Iter, Control::BddyLstPw, Control::Pin}) {
        QLineEdit* e = edit(c);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << tessarn::app::controlName(c);
        // displayText() is what is painted, text() is what is stored. The expected string has one
        // asterisk for each stored character, so the mask still shows the length.
        EXPECT_EQ(e->displayText(), QString(e->text().size(), QLatin1Char('*')))
            << tessarn::app::controlName(c);
    }
    // Masking changes only the painting: shown() reads text(), and the real values must still be
    // there for the key derivation.
    EXPECT_EQ(shown(Control::I), QStringLiteral("Password10"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("42"));
    EXPECT_EQ(edit(Control::O)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit(Control::BuddyNameEdit)->echoMode(), QLineEdit::Normal);
    // The check box goes away once used, so it offers no click that would uncover the fields
    // again.
    EXPECT_FALSE(fe.widget(Control::CheckHidePWFields)->isVisible());
    EXPECT_FALSE(fe.widget(Control::CheckHidePWFields)->isEnabled());
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Sensitive data has been shadowed"));
    // Typing into a masked field still counts its characters.
    QTest::keyClicks(edit(Control::I), QStringLiteral("x"));
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("11"));
    EXPECT_EQ(edit(Control::I)->displayText(), QString(11, QLatin1Char('*')));
}

TEST_F(WindowTest, RefusalsShowTheirMessageBoxes) {
    // Nine characters, one short of the ten that the message asks for; "tencharsok" below has
    // exactly ten and passes.
    retype(Control::I, QStringLiteral("ninechars"));
    click(Control::Default);
    click(Control::Calc);
    waitIdle();
    // An assertion, since the next lines index into messages and boxes, which would be out of
    // range if no box had come.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], kTooShort);
    EXPECT_FALSE(unit.KeysInitialized);

    EXPECT_EQ(boxes[0].kind, tessarn::gui::BoxMessage::Kind::Refusal);

    // Only messages is emptied. boxes keeps growing through the test, so its first entry remains
    // the refusal above.
    messages.clear();
    retype(Control::I, QStringLiteral("tencharsok"));
    initializeKeys(QStringLiteral("2"));
    // Ten characters are enough for the password and still too few for the buddy list password,
    // which has a stricter limit of its own.
    retype(Control::BddyLstPw, QStringLiteral("0123456789"));
    QColor whileShown;
    // Called from inside the presenter, at the moment the box would be on screen. It catches the
    // field's colour then; reading it only after waitIdle could not tell whether the red came
    // before or after the message.
    onBox = [&](const tessarn::gui::BoxMessage&) {
        whileShown = edit(Control::BddyLstPw)->palette().color(QPalette::Base);
    };
    click(Control::AddBuddyBtn);
    waitIdle();
    EXPECT_EQ(whileShown, QColor(Qt::red));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Could not add buddy to your buddylist!\nReason: The "
                                          "BuddyList Password is too short "));
    EXPECT_EQ(edit(Control::BddyLstPw)->palette().color(QPalette::Base), QColor(Qt::red));
    // The red mark outlasts the box and goes when the user clicks into the field to correct it.
    click(Control::BddyLstPw);
    EXPECT_NE(edit(Control::BddyLstPw)->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(WindowTest, AddThenLoadABuddy) {
    retype(Control::I, QStringLiteral("alice-password"));
    retype(Control::K, QStringLiteral("alice passphrase!"));
    initializeKeys(QStringLiteral("2"));
    // The field still holds the design text "Pin", which is no number. A value from 1 to 9999 has
    // to be there before a buddy can be added.
    retype(Control::Pin, QStringLiteral("1"));
    // Typed with the extension on purpose: the file must be alice.bddy, without the extension
    // doubled, and the name field is cut back to "alice".
    retype(Control::BuddyNameEdit, QStringLiteral("alice.bddy"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(itemsShown(), QStringList{QStringLiteral("alice.bddy")});
    EXPECT_TRUE(fs::exists(work.path() / "profiles" / "alice.bddy"));
    EXPECT_EQ(shown(Control::BuddyNameEdit), QStringLiteral("alice"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Your buddylist has been updated!"));
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    // Adding a buddy leaves other settings in the window than those just saved, 3333 and Algo6. So
    // when the double click below brings back 2, the value can only have come from the profile.
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("3333"));
    EXPECT_TRUE(isChecked(Control::Algo6));

    // Overwrites the name so that the effect of the single click can be seen. A single click fills
    // in the name only; loading takes the double click and runs as an operation to wait for.
    retype(Control::BuddyNameEdit, QStringLiteral("someone"));
    clickItem(QStringLiteral("alice.bddy"), false);
    EXPECT_EQ(shown(Control::BuddyNameEdit), QStringLiteral("alice"));
    clickItem(QStringLiteral("alice.bddy"), true);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(shown(Control::I), QStringLiteral("alice-password"));
    EXPECT_EQ(shown(Control::K), QStringLiteral("alice passphrase!"));
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("2"));
    EXPECT_TRUE(isChecked(Control::Default));
    EXPECT_TRUE(isChecked(Control::Algo7));
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("Buddy crypto settings loaded - ready for chatting!"));
}

// The warning reaches the window as a message box through the front end's
// message operation, once, at the first profile operation.
TEST_F(WindowTest, ProfilesFolderOthersCanReadIsWarnedAboutOnce) {
    // The fixture creates the folder with rights for its owner alone (700). Adding group read
    // makes it 740, which is what sets off the warning.
    fs::permissions(work.path() / "profiles", fs::perms::group_read, fs::perm_options::add);
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("bob"));
    click(Control::AddBuddyBtn);
    waitIdle();
    // Comparing the whole list checks the number of boxes as well: a second warning during the
    // same operation would fail here.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Other users can read the profiles folder.\n"
                                         "Make it private, for instance with: chmod "
                                         "700 %1")
                              .arg(QString::fromStdString((work.path() / "profiles").string()))});
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Your buddylist has been updated!"));
    // Emptied so that the second profile operation is judged by itself; the folder is still
    // readable by the group, yet no box may come.
    messages.clear();
    clickItem(QStringLiteral("bob.bddy"), true);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// A "profiles" that is there but leads nowhere (a link to a volume that is
// not mounted) shows an empty list and a box that says why, already at the
// start, before the window is shown.
TEST(WindowStart, ProfilesFolderThatCannotBeReachedIsSaidInABox) {
    // Built by hand and not with WindowTest, whose constructor creates the program logic and shows
    // the window before a test could replace the folder.
    TempWorkDir work;
    const fs::path profiles = work.path() / "profiles";
    // fs::remove deletes a directory only when it is empty, as TempWorkDir leaves this one. The
    // name has to be free for the link.
    fs::remove(profiles);
    // The target's parent folder is never created, so following the link fails with ENOENT, the
    // error that the message is expected to end with.
    fs::create_symlink(work.path() / "unmounted" / "profiles", profiles);
    QtFrontEnd fe(tessarn::app::initialWindowState(
                      {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}),
                  work.path());
    std::vector<tessarn::gui::BoxMessage> boxes;
    // Must be set before TTessarn is constructed below, because the box comes from within that
    // constructor.
    fe.setMessagePresenter([&](const tessarn::gui::BoxMessage& box) { boxes.push_back(box); });
    tessarn::app::Unit1 unit;
    tessarn::app::TTessarn tessarn(fe, unit);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromStdString("Cannot read folder \"" + profiles.string() +
                                                    "\". " + std::strerror(ENOENT)));
    fe.showCentred();
    auto* list = qobject_cast<QListWidget*>(fe.widget(Control::BuddyList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0);
    // The fixture does this in its destructor; without the fixture the test has to end the work
    // itself before the front end is destroyed.
    fe.stopWork();
}

TEST_F(WindowTest, EnterOnTheListLoadsTheSelectedBuddy) {
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("bob"));
    click(Control::AddBuddyBtn);
    waitIdle();
    // Another name in the field, so that "bob" after the Space key proves that the key reached the
    // list's click handling.
    retype(Control::BuddyNameEdit, QStringLiteral("nobody"));
    auto* list = get<QListWidget>(Control::BuddyList);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Space);  // selects the focused item: a click
    EXPECT_EQ(shown(Control::BuddyNameEdit), QStringLiteral("bob"));
    QTest::keyClick(list, Qt::Key_Return);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // Adding the buddy had left 3333 in this field, so 2 shows that Enter loaded the profile.
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("2"));
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("Buddy crypto settings loaded - ready for chatting!"));
}

TEST_F(WindowTest, WipeReportsItsPassesAndRemovesTheProfile) {
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("carol"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_EQ(itemsShown(), QStringList{QStringLiteral("carol.bddy")});

    // Both keep the values of the last report, which are compared after waitIdle, when no more
    // reports are due.
    std::uint64_t lastTotal = 0, lastDone = 0;
    fe.onProgress = [&](std::uint64_t done, std::uint64_t total) {
        lastDone = done;
        lastTotal = total;
    };
    // The wipe holds after its first pass until the busy panel has been
    // looked at, and runs its other passes without their pauses.
    std::promise<void> looked;
    // A shared_future can be copied, as a callable kept in a std::function must be; a plain
    // std::future in the capture could not.
    std::shared_future<void> lookedAt = looked.get_future().share();
    tessarn::test::TestWipeSteps steps;
    steps.onPause = [lookedAt](int pass) {
        // The wait has a limit, so a test that never gives the signal delays the wipe by a minute
        // at most instead of blocking it for good.
        if (pass == 1) lookedAt.wait_for(std::chrono::minutes(1));
    };
    tessarn.setWipeSteps(steps);
    click(Control::DeleteBuddyBtn);
    EXPECT_TRUE(fe.busy());
    // The busy panel appears only after a short delay. With the wipe held at its first pass, this
    // wait cannot miss it, however fast the disk is.
    QTest::qWait(200);
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Securely Wiping Profile..."));
    EXPECT_TRUE(fe.progressBar()->isVisible());
    EXPECT_EQ(fe.operationLabel()->text(), QStringLiteral("Wiping 'carol'"));
    // Has to come before waitIdle, or the wipe would sit at its first pass until the one minute
    // limit had run out.
    looked.set_value();
    waitIdle();
    // The logic belongs to the fixture and outlives the local steps, so the plain ones are put
    // back before the test ends.
    tessarn.setWipeSteps(tessarn::core::plainWipeSteps());
    // One run over the whole wipe, to its end.
    EXPECT_EQ(lastTotal, tessarn::crypto::kOperationScale);
    // Progress is counted on a fixed scale for the whole operation, not anew for each pass, so the
    // last report has to be the full scale.
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_TRUE(itemsShown().isEmpty());
    EXPECT_FALSE(fs::exists(work.path() / "profiles" / "carol.bddy"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Task completed"));
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_FALSE(fe.progressBar()->isVisible());
}

// A wipe that cannot take its file from its name (here a name so long that
// its hidden wipe name does not fit the folder) says so in an error box; the
// list still shows the profile, which is untouched.
TEST_F(WindowTest, WipeThatCannotRemoveItsFileSaysSoAndTheListShowsIt) {
    // With ".bddy" the name has 250 bytes, still within the 255 that Linux file systems commonly
    // allow. The file itself can be created, but a longer name derived from it cannot.
    const std::string name(245, 'n');
    const fs::path file = work.path() / "profiles" / (name + ".bddy");
    { std::ofstream(file, std::ios::binary) << "0123456789ABCDEF"; }
    // The file was written behind the window's back. The first call reads the folder again into
    // the record, the second brings the record to the widgets.
    fe.refreshBuddyList();
    fe.pushToWidgets();
    const QString item = QString::fromStdString(name + ".bddy");
    ASSERT_EQ(itemsShown(), QStringList{item});
    clickItem(item, false);
    click(Control::DeleteBuddyBtn);
    waitIdle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, tessarn::gui::BoxMessage::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Cannot delete file")))
        << boxes[0].text.toStdString();
    // The system's own text for the error is used, so the check follows the C library's wording
    // instead of a copy of it.
    EXPECT_TRUE(boxes[0].text.endsWith(QString::fromUtf8(std::strerror(ENAMETOOLONG))))
        << boxes[0].text.toStdString();
    EXPECT_EQ(itemsShown(), QStringList{item});
    // Reads the file back byte for byte: the wipe must give up before it overwrites anything, not
    // after.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789ABCDEF");
}

TEST_F(WindowTest, WindowStaysResponsiveAndLockedDuringADerivation) {
    // The timer can fire only while the event loop runs. At 10 ms, 400 ms leave room for about 40
    // ticks; the 10 asked for below allow for a busy machine and still fail if the handler blocks
    // the loop.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    std::atomic<int> reports{0};
    fe.onProgress = [&](std::uint64_t, std::uint64_t) { ++reports; };

    click(Control::Default);
    // The largest number that the seven places hold. The derivation then runs for minutes, so it
    // is sure to be still going when the window is examined.
    retype(Control::Iter, QStringLiteral("9999999"));
    click(Control::Calc);
    ASSERT_TRUE(fe.busy());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) QTest::qWait(20);
    EXPECT_TRUE(fe.busy());
    EXPECT_GE(ticks, 10);  // the event loop runs
    EXPECT_GT(reports.load(), 0);
    // The bar runs over the whole operation (minutes at this PIM): it has left
    // its moving state for a measured one.
    EXPECT_EQ(fe.progressBar()->maximum(), 1000);
    EXPECT_EQ(shown(Control::Status), kStarting);  // repainted from the worker
    EXPECT_EQ(fe.operationLabel()->text(), QStringLiteral("Initialize Keys"));
    EXPECT_FALSE(fe.widget(Control::LUKS)->isEnabled());
    click(Control::LUKS);  // locked: the click goes nowhere
    EXPECT_FALSE(isChecked(Control::LUKS));
    EXPECT_EQ(shown(Control::O), QStringLiteral("O"));  // no intermediate values on screen

    // The derivation would otherwise run on for minutes. The wait that follows also checks that a
    // cancel is answered, and afterwards the controls must be unlocked.
    fe.requestCancel();
    waitIdle(10000);
    EXPECT_TRUE(fe.widget(Control::LUKS)->isEnabled());
}

TEST_F(WindowTest, CancelOfADerivationPutsTheWindowBack) {
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("9999999"));
    // Both copies are taken after the style click and the new PIM. A cancel must therefore return
    // to the window just before Calc, with the user's edits kept, and not to the design values.
    const tessarn::app::WindowState before = fe.state();
    const tessarn::app::Unit1 unitBefore = unit;
    click(Control::Calc);
    ASSERT_TRUE(fe.busy());
    // The cancel button comes up with the lock, after kLockDelayMs; the extra 100 ms give it time
    // to be shown before it is clicked.
    QTest::qWait(QtFrontEnd::kLockDelayMs + 100);
    ASSERT_TRUE(fe.cancelButton()->isVisible());
    QTest::mouseClick(fe.cancelButton(), Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    waitIdle(10000);
    // Stricter than the waiting limit above: the derivation has to notice the cancel while it is
    // running, not at some late stage.
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Operation cancelled."));
    EXPECT_EQ(boxes[0].kind, tessarn::gui::BoxMessage::Kind::Cancelled);
    EXPECT_TRUE(fe.state() == before);
    // The logic's own values are compared as well as the window's, so a half-finished derivation
    // may not leave anything behind in either.
    EXPECT_TRUE(unit == unitBefore);
    EXPECT_FALSE(unit.KeysInitialized);
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected Paranoid special characters. Good choice!"));
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("9999999"));
    EXPECT_FALSE(fe.cancelButton()->isVisible());
    EXPECT_TRUE(fe.widget(Control::Calc)->isEnabled());
}

TEST_F(WindowTest, BannerIsReachableByKeyboard) {
    auto* banner = fe.widget(Control::Image1);
    // StrongFocus accepts the focus by Tab and by click, so the picture can be reached without a
    // mouse.
    EXPECT_EQ(banner->focusPolicy(), Qt::StrongFocus);
    banner->setFocus();
    // No link in the settings: a picture, and a press runs nothing.
    EXPECT_EQ(banner->cursor().shape(), Qt::ArrowCursor);
    QTest::keyClick(banner, Qt::Key_Space);
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Status"));
    EXPECT_TRUE(messages.isEmpty());
}

namespace window_test {

// The age box beside CAST: checked by a click, Encrypt makes armor that
// Decrypt gives back, and a pasted armor opens whatever is checked.
TEST_F(WindowTest, AgeBoxEncryptsToArmorThatDecryptOpens) {
    auto* box = get<QCheckBox>(Control::AgeFormat);
    EXPECT_EQ(box->text(), QStringLiteral("age format (authenticated)"));
    EXPECT_EQ(box->parentWidget(), fe.widget(Control::CryptoBox));
    // The box has to stand on the same line as Algo4 and to its right. The 20 pixels allow the two
    // widgets' rectangles to overlap slightly, since a radio button's rectangle can be wider than
    // its caption.
    const QRect cast = fe.widget(Control::Algo4)->geometry();
    EXPECT_EQ(box->geometry().top(), cast.top());
    EXPECT_GT(box->geometry().left(), cast.right() - 20);
    EXPECT_FALSE(box->isChecked());

    initializeKeys(QStringLiteral("2"));
    click(Control::AgeFormat);
    EXPECT_TRUE(box->isChecked());
    // The widget's mark and the record's are two things; Encrypt can go by the box only if the
    // click has reached the record.
    EXPECT_TRUE(fe.checked(Control::AgeFormat));
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    // Umlauts, a sharp s and the euro sign go through typeText, because QTest's key functions know
    // ASCII only. They check that the text survives encryption and decryption beyond ASCII.
    typeText(memo, QStringLiteral("Gr\u00fc\u00dfe \u20ac"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("by the gate"));
    click(Control::Cipher);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(
        shown(Control::Message).startsWith(QStringLiteral("-----BEGIN AGE ENCRYPTED FILE-----\n")));

    // Unchecked and another choice: the armor still opens.
    click(Control::AgeFormat);
    // Neither the box nor the chosen cipher now matches how the message was made, so Decrypt has
    // to recognise the armor from the text itself.
    click(Control::Algo2);
    click(Control::Plain);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(shown(Control::Message), QStringLiteral("Gr\u00fc\u00dfe \u20ac\nby the gate"));
    // The status names the format, which shows that the age path was taken and not the one for
    // hexadecimal text.
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Deciphering finished (age format)."));
}

TEST_F(WindowTest, AgeArmorThatFailsItsCheckIsNotShown) {
    initializeKeys(QStringLiteral("2"));
    click(Control::AgeFormat);
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QTest::keyClicks(memo, QStringLiteral("secret"));
    click(Control::Cipher);
    waitIdle();
    // Another key in the Key field: the armor stays, the box says why.
    retype(Control::O, shown(Control::O) + QStringLiteral("x"));
    // Taken after the key was changed and before Decrypt, so the last comparison covers exactly
    // what the failed attempt did to the memo: nothing may be cleared, replaced or partly
    // decrypted.
    const QString armor = shown(Control::Message);
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(messages, QStringList{QStringLiteral("The key does not open this message.")});
    EXPECT_EQ(shown(Control::Message), armor);
}

}  // namespace window_test
