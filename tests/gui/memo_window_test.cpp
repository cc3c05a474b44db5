// The memo in the window: emptying it is an edit that Ctrl+Z takes back, a
// U+0000 is asked about before the user's Encrypt, and the memo is named.
#include "window_fixture.h"

#include <QAccessible>
#include <QClipboard>

using namespace window_test;
using tessarn::app::WindowState;

namespace {

class MemoWindowTest : public WindowTest {};

TEST_F(MemoWindowTest, EmptyingTheMemoIsOneUndoableStep) {
    auto* memo = memoView();
    // A double click empties the memo, here to clear the text the window starts with.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QTest::keyClicks(memo, QStringLiteral("draft one"));
    // This one lands on a character in the middle of the draft, where an ordinary text field would
    // select a word. The memo must be emptied instead, and the record with it, before any commit.
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->rectAt(3).center());
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_TRUE(fe.state()[Control::Message].text.empty());
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(Control::Message), QStringLiteral("draft one"));
    fe.commitPendingEdits();
    EXPECT_EQ(fe.state()[Control::Message].text, u"draft one");

    // A hex line on the grid, emptied by the shortcut, comes back on the grid.
    QString hex;
    for (int i = 0; i < 100'000; ++i) hex.append(QChar(u"0123456789ABCDEF"[i % 16]));
    // QString hands out its UTF-16 units as unsigned 16-bit integers, so they are viewed as
    // char16_t and copied with an explicit length.
    fe.state()[Control::Message].text = tessarn::app::Text(
        reinterpret_cast<const char16_t*>(hex.utf16()), static_cast<std::size_t>(hex.size()));
    fe.pushToWidgets();
    // The mode follows the text: the long unbroken line takes the grid, the emptied memo goes back
    // to the editor, and undo must restore the mode together with the text.
    EXPECT_EQ(memo->mode(), MemoView::Mode::Grid);
    QTest::keyClick(memo, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown(Control::Message).isEmpty());
    EXPECT_EQ(memo->mode(), MemoView::Mode::Editor);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown(Control::Message), hex);
    EXPECT_EQ(memo->mode(), MemoView::Mode::Grid);
    fe.commitPendingEdits();
    EXPECT_EQ(fe.state()[Control::Message].text.size(), static_cast<std::size_t>(hex.size()));
}

TEST_F(MemoWindowTest, EncryptAsksFirstAboutTheTextAfterAU0000) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    // The length is given because a conversion without one would stop at the U+0000 and paste only
    // "ab". Six units are two before it, the null itself and three after, the numbers that the
    // question must name.
    QApplication::clipboard()->setText(QString::fromUtf16(u"ab\0cde", 6));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->mode(), MemoView::Mode::Grid);  // where a U+0000 shows, marked
    QStringList questions;
    bool answer = false;
    // The presenter captures answer by reference, so the same function first declines and later
    // agrees.
    fe.setQuestionPresenter([&](const QString& text, const QString& goOn, const QString& stop) {
        questions << text << goOn << stop;
        return answer;
    });
    fe.commitPendingEdits();
    // Taken after the commit. Otherwise the pasted text might reach the record only during the
    // press, and the comparison after "Cancel" would fail for that reason.
    const WindowState before = fe.state();
    click(Control::Cipher);
    waitIdle();
    const QString question = QString::fromUtf16(
        u"The message holds a U+0000 (a null character, marked in the message field) after its "
        u"first 2 characters. The text that is encrypted ends there: the 3 characters after it "
        u"would be lost.\n\nEncrypt anyway?");
    EXPECT_EQ(questions,
              (QStringList{question, QStringLiteral("Encrypt anyway"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(fe.state() == before);  // "Cancel" changes nothing
    EXPECT_TRUE(messages.isEmpty());

    // The second press goes through, and decrypting shows that the cipher text held just the part
    // in front of the null.
    answer = true;
    click(Control::Cipher);
    waitIdle();
    EXPECT_TRUE(isUpperHex(shown(Control::Message)));
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(shown(Control::Message), QStringLiteral("ab"));  // as the user was told
}

/// The memo's rows are those of a fresh layout of its text.
void expectFreshRows(const MemoView& memo) {
    tessarn::gui::MemoLayout fresh;
    fresh.setColumns(memo.layout().columns());
    fresh.reset(memo.toPlainText());
    ASSERT_EQ(memo.layout().rowCount(), fresh.rowCount());
    for (qsizetype r = 0; r < fresh.rowCount(); ++r)
        ASSERT_EQ(memo.layout().rowStart(r), fresh.rowStart(r)) << "row " << r;
}

// A memo too big to convert on the window's thread reaches the record on the
// worker before the press goes on, also with what was typed in the meantime,
// and the result is made ready there too: the memo shows exactly the text
// that comes back, on the rows of a fresh layout.
TEST_F(MemoWindowTest, AHugeMemoReachesTheRecordAndComesBackExactly) {
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    QString message;
    for (int i = 0; message.size() < 1'100'000; ++i)
        message.append(i % 11 == 10 ? QStringLiteral("line\n") : QStringLiteral("word%1 ").arg(i));
    auto* memo = memoView();
    memo->setFocus();
    for (const bool typedMeanwhile : {false, true}) {
        QApplication::clipboard()->setText(message);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(memo->mode(), MemoView::Mode::Grid);
        click(Control::Cipher);
        // The conversion's end waits for the event loop: this comes first.
        if (typedMeanwhile) QTest::keyClicks(memo, QStringLiteral("!"));
        waitIdle();
        ASSERT_TRUE(isUpperHex(shown(Control::Message))) << typedMeanwhile;
        expectFreshRows(*memo);
        click(Control::Plain);
        waitIdle();
        const QString expected = typedMeanwhile ? message + u'!' : message;
        EXPECT_EQ(shown(Control::Message), expected) << typedMeanwhile;
        expectFreshRows(*memo);
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(MemoWindowTest, TypedTextReachesTheRecordExactly) {
    auto* memo = memoView();
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    memo->setFocus();
    // One key event per character, as a keyboard (or its layout) sends them.
    const char16_t* typed[] = {u"A",          u"\U00020000", u"B", u"\U0001D400", u"C",
                               u"\U0001F600", u"D",          u" ", u"\u0633",     u"\u0644",
                               u"\u0627",     u"\u0645",     u" ", u"e",          u"\u0301",
                               u" ",          u"\uFF21"};
    for (const char16_t* t : typed) typeText(memo, QString::fromUtf16(t));
    QTest::keyClick(memo, Qt::Key_Return);
    typeText(memo, QStringLiteral("x"));
    fe.commitPendingEdits();
    EXPECT_EQ(fe.state()[Control::Message].text,
              u"A\U00020000B\U0001D400C\U0001F600D \u0633\u0644\u0627\u0645 e\u0301 \uFF21\r\nx");
    EXPECT_EQ(memo->mode(), MemoView::Mode::Editor);
}

// What the record holds is what the memo holds and gives back, in the mode
// each text takes.
TEST_F(MemoWindowTest, RecordTextRoundTripsExactlyInEitherMode) {
    // The record's text and the mode it should lead to. The pointer is read up to its first null,
    // so a case cannot hold a U+0000.
    struct Case {
        const char16_t* record;
        MemoView::Mode mode;
    };
    const Case cases[] = {
        {u"no-break\u00A0space\r\nline\u2028separator", MemoView::Mode::Editor},
        {u"\u0633\u0644\u0627\u0645 e\u0301 \u4E2D \U0001F600\r\n\r\n", MemoView::Mode::Editor},
        {u"lone\rCR \u2029 and a bell \u0007", MemoView::Mode::Grid},
    };
    auto* memo = memoView();
    for (const Case& c : cases) {
        const tessarn::app::Text record(c.record);
        fe.state()[Control::Message].text = record;
        fe.pushToWidgets();
        EXPECT_EQ(memo->mode(), c.mode);
        memo->setFocus();
        // Typing one character at the end makes the memo hand back its whole text. The record must
        // then equal the old one plus "!", which shows that neither direction changed anything
        // else.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        typeText(memo, QStringLiteral("!"));
        fe.commitPendingEdits();
        EXPECT_EQ(fe.state()[Control::Message].text, record + u"!");
    }
}

TEST_F(MemoWindowTest, ScreenReaderFindsTheMemoByItsName) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(memoView());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Message"));
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    ASSERT_NE(a->textInterface(), nullptr);
    EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()),
              QStringLiteral("Secret Message\n\n\n"));
}

}  // namespace
