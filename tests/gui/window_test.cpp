// The window as a user meets it: typing, clicking and double-clicking real
// widgets, and reading what they show.
#include "app/tessarn.h"
#include "app/unit1.h"
#include "gui/qt_frontend.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>

using tessarn::app::Control;
using tessarn::gui::QtFrontEnd;
namespace fs = std::filesystem;

// Readable failure output for Qt texts.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kTooShort = QStringLiteral(
    "Warning:\nPassword AND Passphrase must be atleast 10 characters long.\n"
    "Please choose a longer password.\nSTOPPING PROCESS NOW");
const QString kStarting = QStringLiteral("Starting Calculations. Please wait until finished");

/// A fresh working folder with an empty private "profiles" folder, removed afterwards.
class TempWorkDir {
public:
    TempWorkDir() {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("tessarn-gui-" + std::to_string(rd()));
        fs::create_directories(m_path / "profiles");
        fs::permissions(m_path / "profiles", fs::perms::owner_all);
    }
    ~TempWorkDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

class WindowTest : public testing::Test {
protected:
    WindowTest()
        : fe(tessarn::app::initialWindowState(
                 {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}),
             work.path()),
          tessarn(fe, unit) {
        fe.setMessagePresenter([this](const QString& text) { messages << text; });
        fe.showCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fe.window()));
    }
    ~WindowTest() override { fe.stopWork(); }

    template <class W>
    W* get(Control c) {
        auto* w = qobject_cast<W*>(fe.widget(c));
        EXPECT_NE(w, nullptr);
        return w;
    }
    QLineEdit* edit(Control c) { return get<QLineEdit>(c); }
    QString shown(Control c) {
        if (auto* e = qobject_cast<QLineEdit*>(fe.widget(c))) return e->text();
        if (auto* l = qobject_cast<QLabel*>(fe.widget(c))) return l->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(fe.widget(c))) return m->toPlainText();
        return {};
    }
    bool isChecked(Control c) { return get<QAbstractButton>(c)->isChecked(); }

    /// Replaces a field's text the way a user does: select all, then type.
    void retype(Control c, const QString& text) {
        QWidget* w = fe.widget(c);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, text);
    }
    void click(Control c) {
        QWidget* w = fe.widget(c);
        // Radio buttons and check boxes take clicks on their indicator and caption.
        const bool indicator = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
        const QPoint at = indicator ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }
    void clickItem(const QString& text, bool twice) {
        auto* list = get<QListWidget>(Control::BuddyList);
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(found.front()).center();
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void waitIdle(int ms = 20000) { ASSERT_TRUE(fe.waitUntilIdle(ms)) << "handler did not end"; }

    /// Paranoia, the given PIM, "Initialize Keys", and back when it has ended.
    void initializeKeys(const QString& pim) {
        click(Control::Default);
        retype(Control::Iter, pim);
        click(Control::Calc);
        waitIdle();
    }
    QStringList itemsShown() {
        QStringList items;
        auto* list = get<QListWidget>(Control::BuddyList);
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }

    TempWorkDir work;
    tessarn::app::Unit1 unit;
    QtFrontEnd fe;
    tessarn::app::TTessarn tessarn;
    QStringList messages;
};

/// One key press that types the given text (QTest only knows ASCII keys).
void typeText(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

bool isUpperHex(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

}  // namespace

TEST_F(WindowTest, ShowsEveryFieldWithItsDesignValues) {
    QWidget* window = fe.window();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessarn 1.0.0"));
    EXPECT_EQ(window->size(), QSize(1095, 466));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    EXPECT_EQ(get<QGroupBox>(Control::KeySetupGroupBox)->title(), QStringLiteral("Key Setup"));
    EXPECT_EQ(get<QGroupBox>(Control::MessageCrypterGroupBox)->title(),
              QStringLiteral("Message Crypter"));
    EXPECT_EQ(get<QGroupBox>(Control::CryptoBox)->title(), QStringLiteral("Encryption Options"));
    EXPECT_EQ(get<QGroupBox>(Control::BuddylistGroupBox)->title(), QStringLiteral("My Contacts"));
    // VeraCrypt belongs to the window, not to the Key Setup box.
    EXPECT_EQ(fe.widget(Control::VeraCrypt)->parentWidget(),
              fe.widget(Control::KeySetupGroupBox)->parentWidget());
    EXPECT_EQ(fe.widget(Control::Default)->parentWidget(), fe.widget(Control::KeySetupGroupBox));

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
    EXPECT_FALSE(fe.widget(Control::Calc)->isEnabled());
    EXPECT_FALSE(fe.widget(Control::HashSalt1)->isVisible());
    EXPECT_FALSE(fe.widget(Control::HashSalt2)->isEnabled());
    for (Control c : {Control::Default, Control::LUKS, Control::VeraCrypt, Control::ezmode,
                      Control::Algo1, Control::Algo7})
        EXPECT_FALSE(isChecked(c));

    // Hints stay up for the 15 seconds that FormCreate set.
    EXPECT_EQ(fe.widget(Control::Pin)->toolTip(),
              QStringLiteral("YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A "
                             "VALUE BETWEEN 1111-8888."));
    EXPECT_EQ(fe.widget(Control::Pin)->toolTipDuration(), 15000);
    EXPECT_TRUE(
        fe.widget(Control::X3)->toolTip().startsWith(QStringLiteral("SpecialCharactersField3 - ")));

    const QFont status = fe.widget(Control::Status)->font();
    EXPECT_EQ(status.pixelSize(), 16);
    EXPECT_TRUE(status.bold());
    EXPECT_EQ(fe.widget(Control::Status)->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(fe.widget(Control::I)->font().pixelSize(), 11);

    // Every field is named for assistive technology after its control.
    for (int i = 1; i < static_cast<int>(tessarn::app::kControlCount); ++i) {
        const auto c = static_cast<Control>(i);
        ASSERT_NE(fe.widget(c), nullptr) << tessarn::app::controlName(c);
        EXPECT_EQ(fe.widget(c)->accessibleName().toStdString(), tessarn::app::controlName(c));
    }
}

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

TEST_F(WindowTest, LengthDisplaysFollowTyping) {
    QLineEdit* i = edit(Control::I);
    QTest::keyClick(i, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(i, Qt::Key_Backspace);
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("0"));
    const QString typed = QStringLiteral("s\u00e9cret");
    for (int n = 0; n < typed.size(); ++n) {
        typeText(i, typed.mid(n, 1));
        EXPECT_EQ(shown(Control::PWLength), QString::number(n + 1));
    }
    // A character outside the Basic Multilingual Plane counts two code units.
    typeText(i, QString::fromUtf16(u"\U0001F511"));
    EXPECT_EQ(shown(Control::PWLength), QString::number(typed.size() + 2));
    retype(Control::K, QStringLiteral("four"));
    EXPECT_EQ(shown(Control::PassphraseLength), QStringLiteral("4"));
    EXPECT_EQ(fe.state()[Control::K].text, u"four");
}

TEST_F(WindowTest, TypingKeepsToDigitsAndLengthLimits) {
    retype(Control::Iter, QStringLiteral("12a3456789"));
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("1234567"));
    EXPECT_EQ(fe.state()[Control::Iter].text, u"1234567");
    // The design text "Pin" can be deleted, but no letter typed.
    QLineEdit* pin = edit(Control::Pin);
    pin->setFocus();
    pin->end(false);
    QTest::keyClick(pin, Qt::Key_Backspace);
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("Pi"));
    QTest::keyClicks(pin, QStringLiteral("x"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("Pi"));
    retype(Control::Pin, QStringLiteral("123456"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("1234"));
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("Tipp: the bigger the Pin, the more secure the encryption!"));
}

TEST_F(WindowTest, StyleButtonsFillPresetsAndStayExclusive) {
    const Control specials[] = {Control::X1, Control::X2, Control::X3,
                                Control::X4, Control::X5, Control::X6};
    auto lengths = [&] {
        std::vector<int> out;
        for (Control c : specials) out.push_back(static_cast<int>(shown(c).size()));
        return out;
    };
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
    EXPECT_EQ(unit.KeyStyleCode, "2");
    EXPECT_EQ(shown(Control::Status),
              QStringLiteral("You selected special characters for VeryCrypt."));

    // A click on the selected button keeps it selected and runs nothing.
    retype(Control::X5, QStringLiteral("edited"));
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
    initializeKeys(QStringLiteral("2"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    const QString key = shown(Control::O);
    EXPECT_NE(key, QStringLiteral("O"));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(shown(Control::KeysizeLength), QString::number(key.size()));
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
    auto* memo = get<QPlainTextEdit>(Control::Message);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_EQ(shown(Control::Message), QString());
    QTest::keyClicks(memo, QStringLiteral("Meet at noon"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("by the gate"));

    click(Control::Cipher);
    waitIdle();
    EXPECT_TRUE(isUpperHex(shown(Control::Message)))
        << shown(Control::Message).left(40).toStdString();
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Textencryption finished."));

    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(shown(Control::Message), QStringLiteral("Meet at noon\nby the gate"));
    EXPECT_EQ(fe.state()[Control::Message].text, u"Meet at noon\r\nby the gate");
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Deciphering finished."));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WindowTest, MemoEmptiesByDoubleClickOrShortcut) {
    auto* memo = get<QPlainTextEdit>(Control::Message);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_TRUE(fe.state()[Control::Message].text.empty());
    QTest::keyClicks(memo, QStringLiteral("draft"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown(Control::Message).isEmpty());
}

TEST_F(WindowTest, HideCharactersMasksTheSecretFields) {
    retype(Control::Pin, QStringLiteral("42"));
    click(Control::CheckHidePWFields);
    for (Control c :
         {Control::I, Control::K, Control::X1, Control::Iter, Control::BddyLstPw, Control::Pin}) {
        QLineEdit* e = edit(c);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << tessarn::app::controlName(c);
        EXPECT_EQ(e->displayText(), QString(e->text().size(), QLatin1Char('*')))
            << tessarn::app::controlName(c);
    }
    EXPECT_EQ(shown(Control::I), QStringLiteral("Password10"));
    EXPECT_EQ(shown(Control::Pin), QStringLiteral("42"));
    EXPECT_EQ(edit(Control::O)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit(Control::BuddyNameEdit)->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(fe.widget(Control::CheckHidePWFields)->isVisible());
    EXPECT_FALSE(fe.widget(Control::CheckHidePWFields)->isEnabled());
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Sensitive data has been shadowed"));
    // Typing into a masked field still counts its characters.
    QTest::keyClicks(edit(Control::I), QStringLiteral("x"));
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("11"));
    EXPECT_EQ(edit(Control::I)->displayText(), QString(11, QLatin1Char('*')));
}

TEST_F(WindowTest, RefusalsShowTheirMessageBoxes) {
    retype(Control::I, QStringLiteral("ninechars"));
    click(Control::Default);
    click(Control::Calc);
    waitIdle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], kTooShort);
    EXPECT_FALSE(unit.KeysInitialized);

    messages.clear();
    retype(Control::I, QStringLiteral("tencharsok"));
    initializeKeys(QStringLiteral("2"));
    retype(Control::BddyLstPw, QStringLiteral("0123456789"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Could not add buddy to your buddylist!\nReason: The "
                                          "BuddyList Password is too short "));
    EXPECT_EQ(edit(Control::BddyLstPw)->palette().color(QPalette::Base), QColor(Qt::red));
    click(Control::BddyLstPw);
    EXPECT_NE(edit(Control::BddyLstPw)->palette().color(QPalette::Base), QColor(Qt::red));
}

TEST_F(WindowTest, AddThenLoadABuddy) {
    retype(Control::I, QStringLiteral("alice-password"));
    retype(Control::K, QStringLiteral("alice passphrase!"));
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("alice.bddy"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(itemsShown(), QStringList{QStringLiteral("alice.bddy")});
    EXPECT_TRUE(fs::exists(work.path() / "profiles" / "alice.bddy"));
    EXPECT_EQ(shown(Control::BuddyNameEdit), QStringLiteral("alice"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Your buddylist has been updated!"));
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("3333"));
    EXPECT_TRUE(isChecked(Control::Algo6));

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
    fs::permissions(work.path() / "profiles", fs::perms::group_read, fs::perm_options::add);
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("bob"));
    click(Control::AddBuddyBtn);
    waitIdle();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Other users can read the profiles folder.\n"
                                                   "Make it private, for instance with: chmod "
                                                   "700 profiles")});
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Your buddylist has been updated!"));
    messages.clear();
    clickItem(QStringLiteral("bob.bddy"), true);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(WindowTest, EnterOnTheListLoadsTheSelectedBuddy) {
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("bob"));
    click(Control::AddBuddyBtn);
    waitIdle();
    retype(Control::BuddyNameEdit, QStringLiteral("nobody"));
    auto* list = get<QListWidget>(Control::BuddyList);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Space);  // selects the focused item: a click
    EXPECT_EQ(shown(Control::BuddyNameEdit), QStringLiteral("bob"));
    QTest::keyClick(list, Qt::Key_Return);
    waitIdle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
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

    std::uint64_t lastTotal = 0, lastDone = 0;
    fe.onProgress = [&](std::uint64_t done, std::uint64_t total) {
        lastDone = done;
        lastTotal = total;
    };
    click(Control::DeleteBuddyBtn);
    EXPECT_TRUE(fe.busy());
    QTest::qWait(200);
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Securely Wiping Profile..."));
    EXPECT_TRUE(fe.progressBar()->isVisible());
    waitIdle();
    EXPECT_EQ(lastTotal, 250u);
    EXPECT_EQ(lastDone, 250u);
    EXPECT_TRUE(itemsShown().isEmpty());
    EXPECT_FALSE(fs::exists(work.path() / "profiles" / "carol.bddy"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Task completed"));
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_FALSE(fe.progressBar()->isVisible());
}

TEST_F(WindowTest, WindowStaysResponsiveAndLockedDuringADerivation) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    std::atomic<int> reports{0};
    fe.onProgress = [&](std::uint64_t, std::uint64_t) { ++reports; };

    click(Control::Default);
    retype(Control::Iter, QStringLiteral("9999999"));
    click(Control::Calc);
    ASSERT_TRUE(fe.busy());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) QTest::qWait(20);
    EXPECT_TRUE(fe.busy());
    EXPECT_GE(ticks, 10);  // the event loop runs
    EXPECT_GT(reports.load(), 0);
    EXPECT_GT(fe.progressBar()->value(), 0);
    EXPECT_EQ(shown(Control::Status), kStarting);  // repainted from the worker
    EXPECT_FALSE(fe.widget(Control::LUKS)->isEnabled());
    click(Control::LUKS);  // locked: the click goes nowhere
    EXPECT_FALSE(isChecked(Control::LUKS));
    EXPECT_EQ(shown(Control::O), QStringLiteral("O"));  // no intermediate values on screen

    fe.requestCancel();
    waitIdle(10000);
    EXPECT_TRUE(fe.widget(Control::LUKS)->isEnabled());
}

TEST_F(WindowTest, CancelEndsTheDerivationLikeAFailure) {
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("9999999"));
    click(Control::Calc);
    ASSERT_TRUE(fe.busy());
    QTest::qWait(150);
    ASSERT_TRUE(fe.cancelButton()->isVisible());
    QTest::mouseClick(fe.cancelButton(), Qt::LeftButton);
    QElapsedTimer clock;
    clock.start();
    waitIdle(10000);
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Operation cancelled."));
    EXPECT_TRUE(unit.KeysInitialized);
    EXPECT_EQ(shown(Control::Status), kStarting);
    EXPECT_EQ(shown(Control::Iter), QStringLiteral("9999999"));
    EXPECT_FALSE(fe.cancelButton()->isVisible());
    EXPECT_TRUE(fe.widget(Control::Calc)->isEnabled());
}

TEST_F(WindowTest, BannerIsReachableByKeyboard) {
    auto* banner = fe.widget(Control::Image1);
    EXPECT_EQ(banner->focusPolicy(), Qt::StrongFocus);
    banner->setFocus();
    // No "amazon.url" here: the command runs and the window state stays as it was.
    QTest::keyClick(banner, Qt::Key_Space);
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Status"));
    EXPECT_TRUE(messages.isEmpty());
}
