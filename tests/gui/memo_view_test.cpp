// The memo view: where rows break, that the text stays exactly the text, and
// the editing a text field owes its user.
#include "gui/memo_view.h"
#include "gui/memo_layout.h"
#include "gui/qt_frontend.h"
#include "qstring_printer.h"
#include "window_logic/window_state.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using tessarn::app::Control;
using tessarn::gui::MemoLayout;
using tessarn::gui::MemoView;

namespace {

// Gathers the rows' first offsets, counted in UTF-16 code units, so that two whole layouts compare
// with one ==. An empty text still has one row, which starts at 0.
std::vector<qsizetype> rowStarts(const MemoLayout& layout) {
    std::vector<qsizetype> starts;
    for (qsizetype r = 0; r < layout.rowCount(); ++r) starts.push_back(layout.rowStart(r));
    return starts;
}

// One text and the offsets where its rows must start when a row is five cells wide.
struct RowCase {
    const char* name;
    QString text;
    std::vector<qsizetype> starts;
};

// With five columns, "ab cd efgh" gives 0, 3, 6: "ab cd" fills the row and the blank at 5 no
// longer fits, so the row breaks after the earlier blank at 2. A blank in the first cell is no
// place to break, since the row would then hold nothing else, so " abcdefg" fills its row and
// breaks at 5. A line break right after a full row ends that row and opens no empty one between.
TEST(MemoLayoutTest, BreaksRowsAtLineBreaksBlanksOrFullRows) {
    const QString pair = QString::fromUtf16(u"\U0001F600");  // two code units
    // In the last case the 30 marks take no cell and would all fit by width, yet the first row
    // stops at 20 code units and the other 11 go to a second row.
    const RowCase cases[] = {
        {"empty", QString(), {0}},
        {"short", QStringLiteral("abc"), {0}},
        {"exactly full", QStringLiteral("abcde"), {0}},
        {"hex line", QStringLiteral("0123456789AB"), {0, 5, 10}},
        {"line break", QStringLiteral("ab\ncd"), {0, 3}},
        {"final line break", QStringLiteral("ab\n"), {0, 3}},
        {"full row, then a break", QStringLiteral("abcde\nf"), {0, 6}},
        {"empty lines", QStringLiteral("\n\n"), {0, 1, 2}},
        {"words", QStringLiteral("ab cd efgh"), {0, 3, 6}},
        {"blank only in the first cell", QStringLiteral(" abcdefg"), {0, 5}},
        {"surrogate pair kept whole", QStringLiteral("abcd") + pair + QStringLiteral("x"), {0, 4}},
        {"wide characters take two cells", QString::fromUtf16(u"\u4E2D\u6587\u5B57ab"), {0, 2}},
        {"a wide character does not overhang", QString::fromUtf16(u"abcd\u4E2Dx"), {0, 4}},
        {"marks take no cell", QString::fromUtf16(u"abcde\u0301f"), {0, 6}},
        {"a run of marks is bounded", QString(u'a') + QString(30, QChar(0x0301)), {0, 20}},
    };
    for (const RowCase& c : cases) {
        MemoLayout layout;
        // setColumns is given no text, so the width is set first and reset then lays the rows out
        // for it.
        layout.setColumns(5);
        layout.reset(c.text);
        EXPECT_EQ(rowStarts(layout), c.starts) << c.name;
    }
}

// The rows are "abcd", "efg" with its line break, and "h". Offset 4 is both the end of the first
// row and the start of the second, and the last argument of rowOf says which of the two is meant.
TEST(MemoLayoutTest, RowEndsAndPositionsAtAWrap) {
    MemoLayout layout;
    layout.setColumns(4);
    const QString text = QStringLiteral("abcdefg\nh");
    layout.reset(text);
    ASSERT_EQ(rowStarts(layout), (std::vector<qsizetype>{0, 4, 8}));
    EXPECT_EQ(layout.rowEnd(text, 0), 4);
    EXPECT_EQ(layout.rowEnd(text, 1), 7);  // before the line break
    // The last row ends at the size of the text, 9.
    EXPECT_EQ(layout.rowEnd(text, 2), 9);
    EXPECT_TRUE(layout.wrapsIntoNext(text, 0));
    // Row 1 ends at 7 but row 2 starts at 8: the line break lies between them, so the row was
    // ended and not wrapped.
    EXPECT_FALSE(layout.wrapsIntoNext(text, 1));
    EXPECT_EQ(layout.rowOf(text, 4), 1);
    EXPECT_EQ(layout.rowOf(text, 4, true), 0);  // shown at the end of the full row
    EXPECT_EQ(layout.rowOf(text, 8, true), 2);  // a line break is no wrap
}

// Compares a layout kept up to date edit by edit with one made from scratch after each step. The
// fixed seed makes a run repeatable, and the step number in the message leads back to the failing
// edit.
TEST(MemoLayoutTest, EditsReflowToTheSameRowsAsAFreshLayout) {
    std::mt19937 rng(7);
    // Picks are made by code unit, so the emoji at the end goes in as lone surrogate halves, which
    // later edits may join or split. Blanks are listed twice, which makes places to wrap more
    // frequent.
    const char16_t alphabet[] = u"ab  \n0123456789\u4E2D\u0301\U0001F600";
    QString text;
    MemoLayout layout;
    layout.setColumns(6);
    layout.reset(text);
    for (int step = 0; step < 3000; ++step) {
        // The + 1 lets an edit start at the very end of the text, so that appending is tried too.
        const qsizetype pos =
            text.isEmpty()
                ? 0
                : static_cast<qsizetype>(rng() % static_cast<std::size_t>(text.size() + 1));
        // Takes out 0 to 3 code units, cut down near the end so that the removed range never runs
        // past the text.
        const qsizetype removed = std::min<qsizetype>(text.size() - pos, rng() % 4);
        QString inserted;
        // Mostly 0 to 3 code units go in. At steps 0, 50, 100 and so on up to 39 do, enough to
        // fill several rows of six cells with one edit.
        for (auto n = static_cast<unsigned>(rng() % (step % 50 == 0 ? 40 : 4)); n > 0; --n)
            inserted.append(QChar(alphabet[rng() % (std::size(alphabet) - 1)]));
        text.replace(pos, removed, inserted);
        // edited is handed the text as it is after the change, so the replace has to come first;
        // pos and the two lengths describe what changed.
        layout.edited(text, pos, removed, inserted.size());
        MemoLayout fresh;
        fresh.setColumns(6);
        fresh.reset(text);
        // Stops at the first difference, because a layout that has gone wrong would carry its rows
        // into the steps after it.
        ASSERT_EQ(rowStarts(layout), rowStarts(fresh)) << "step " << step;
    }
}

// The grid's own behaviour: the memo kept on the grid whatever the text.
class MemoViewTest : public testing::Test {
protected:
    // Leaves the memo shown, exposed and focused before a test body runs, since the tests send it
    // keys at once. The wait uses EXPECT because the ASSERT macros contain a return statement that
    // a constructor does not allow.
    MemoViewTest() {
        memo.setGridOnly(true);
        memo.resize(200, 120);
        memo.onDoubleClick = [this] { ++doubleClicks; };
        memo.onEdited = [this] { ++edits; };
        memo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
    }
    void keys(const QString& text) { QTest::keyClicks(&memo, text); }
    // Sends a press and a release of one key; mods are held for both.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&memo, k, mods);
    }
    /// A point just right of the boundary before cell `column` of a row.
    QPoint at(qsizetype row, qsizetype column) {
        // The font metrics answer in whole pixels, so the width is taken over 100 digits and
        // divided. A cell of 7.2 pixels thus stays 7.2 instead of becoming 7, and the error does
        // not grow with the column.
        const qreal cell = memo.fontMetrics().horizontalAdvance(QString(100, u'0')) / 100.0;
        const int height = memo.fontMetrics().height();
        // The 3 is the margin before the first cell and above the first row. With 7.2-pixel cells,
        // column 1 gives x = 3 + round(1.2 * 7.2) = 12, a little right of the boundary at 10.2 and
        // so nearest to it. Rows count from the top of the viewport, so this holds while the memo
        // is not scrolled.
        return QPoint(3 + qRound((static_cast<qreal>(column) + 0.2) * cell),
                      3 + int(row) * height + height / 2);
    }

    MemoView memo;
    int doubleClicks = 0;
    // Counts the calls of onEdited, which report edits by the user; setPlainText must leave it
    // unchanged.
    int edits = 0;
};

/// The editing a text field owes its user, in both of the memo's modes.
class MemoViewModesTest : public MemoViewTest, public testing::WithParamInterface<bool> {
protected:
    // The base constructor has already put the memo on the grid and shown it. This runs after it
    // and takes that back when the parameter is false.
    MemoViewModesTest() { memo.setGridOnly(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Modes, MemoViewModesTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                             // Turns the parameter into a readable end for the test name, "grid"
                             // or "editor", in place of an index.
                             return std::string(param.param ? "grid" : "editor");
                         });

// The line has no blank or line break, so its rows come from wrapping alone. The copy must then
// contain no line breaks, or the clipboard text would differ from the hex.
TEST_F(MemoViewTest, LongHexLineStaysExactAndCopiesBackExactly) {
    QString hex;
    for (int i = 0; i < 200000; ++i) hex.append(QChar(u"0123456789ABCDEF"[i % 16]));
    memo.setPlainText(hex);
    EXPECT_EQ(edits, 0);  // a push is no user edit
    // More than 1000 rows for 200000 digits means fewer than 200 digits to a row, so the line
    // really was wrapped.
    EXPECT_GT(memo.layout().rowCount(), 1000);
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo.verticalScrollBar()->value(), memo.verticalScrollBar()->maximum());
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), hex);
    EXPECT_EQ(QApplication::clipboard()->text(), hex);
}

TEST_P(MemoViewModesTest, TypingLineBreaksAndDeleting) {
    keys(QStringLiteral("Meet at noon"));
    key(Qt::Key_Return);
    keys(QStringLiteral("by the gatex"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Meet at noon\nby the gate"));
    key(Qt::Key_Home, Qt::ControlModifier);
    // Takes the "M" off "Meet". Control+Right then goes from the start to offset 4, before "at",
    // and that is where "us " lands.
    key(Qt::Key_Delete);
    key(Qt::Key_Right, Qt::ControlModifier);  // to the next word
    keys(QStringLiteral("us "));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("eet us at noon\nby the gate"));
    EXPECT_GT(edits, 0);
}

// Makes two steps, the typed " word" and the deleted "p", kept apart by the Home key between them.
// Undo takes them back in reverse order, and a further undo changes nothing.
TEST_P(MemoViewModesTest, UndoTakesBackTypingAsOneEditAndRedoMakesItAgain) {
    memo.setPlainText(QStringLiteral("pushed"));
    key(Qt::Key_End, Qt::ControlModifier);
    keys(QStringLiteral(" word"));
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ushed word"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("pushed word"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("pushed"));
    key(Qt::Key_Z, Qt::ControlModifier);  // the pushed text is where history starts
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("pushed"));
    // Redoes the typing but leaves the deletion still to be redone, so the canRedo check below
    // shows that a push drops waiting redo steps as well as undo steps.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("pushed word"));
    memo.setPlainText(QStringLiteral("new"));
    EXPECT_FALSE(memo.canUndo());
    EXPECT_FALSE(memo.canRedo());
}

/// Types `text` key by key, as from a keyboard: a capital comes with a
/// press of Shift of its own.
void typeKeys(QWidget* w, const QString& text) {
    // toLatin1 gives 0 for a character outside Latin-1, so this helper is for plain Latin text.
    for (const QChar c : text)
        QTest::keyClick(w, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// Neither the blank nor the capitals, each typed with Shift, may split the run: all eleven
// characters go and come back in one step.
TEST_P(MemoViewModesTest, OneUndoStepTakesBackATypedRun) {
    typeKeys(&memo, QStringLiteral("Hello World"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Hello World"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString());
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Hello World"));
    EXPECT_FALSE(memo.canRedo());
    // Typing over a selection: the run takes the selection back with it.
    key(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    typeKeys(&memo, QStringLiteral("Qt"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Hello Qt"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Hello World"));
}

// Each case starts from an empty memo and lists the text after each undo. Once the list is used up
// canUndo must be false, so an extra step fails as surely as a missing one, and redoing everything
// must lead back to the text the edit made.
TEST_P(MemoViewModesTest, ATypedRunEndsAtAMoveADeletionAPasteOrALineBreak) {
    struct RunCase {
        const char* name;
        std::function<void()> edit;
        QStringList afterEachUndo;  // down to the empty memo
    };
    const auto type = [this](const char* text) { typeKeys(&memo, QString::fromLatin1(text)); };
    const RunCase cases[] = {
        {"a move",
         [&] {
             // Gives "onXe". The first undo takes back the "X" alone and the second takes back
             // "one".
             type("one");
             key(Qt::Key_Left);
             type("X");
         },
         {"one", ""}},
        {"a move away and back",
         [&] {
             // The caret ends up where it was, so comparing positions would not notice the move;
             // the run must end all the same.
             type("one");
             key(Qt::Key_Left);
             key(Qt::Key_Right);
             type("X");
         },
         {"one", ""}},
        {"a click",
         [&] {
             // The click aims at offset 2, where the caret already stands after "ab", so it is the
             // click itself that has to end the run.
             type("ab");
             QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier,
                               memo.rectAt(2).center());
             type("c");
         },
         {"ab", ""}},
        {"a deletion",
         [&] {
             // Gives "twx" in three steps: typing "two", deleting the "o", typing the "x".
             type("two");
             key(Qt::Key_Backspace);
             type("x");
         },
         {"tw", "two", ""}},
        {"a paste",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("P"));
             type("a");
             key(Qt::Key_V, Qt::ControlModifier);
             type("b");
         },
         {"aP", "a", ""}},
        {"a line break",
         [&] {
             // The line break is a step of its own, joined neither to the "a" before it nor to the
             // "b" after it.
             type("a");
             key(Qt::Key_Return);
             type("b");
         },
         {"a\n", "a", ""}},
        {"no end: Shift, Control, a pre-edit, a commit",
         [&] {
             type("ab");
             // A modifier pressed alone inserts nothing and moves nothing, so the run goes on
             // across it.
             for (const Qt::Key alone : {Qt::Key_Shift, Qt::Key_Control}) {
                 QKeyEvent press(QEvent::KeyPress, alone, Qt::NoModifier);
                 QApplication::sendEvent(&memo, &press);
             }
             // A pre-edit shows "c" without making it part of the text; the commit that follows
             // inserts it. The run "abcd" must still go in a single undo.
             QInputMethodEvent preedit(QStringLiteral("c"), {});
             QApplication::sendEvent(&memo, &preedit);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("c"));
             QApplication::sendEvent(&memo, &commit);
             type("d");
         },
         {""}},
    };
    for (const RunCase& c : cases) {
        // A push clears the undo history, so no step of the case before is left over.
        memo.setPlainText(QString());
        c.edit();
        const QString done = memo.toPlainText();
        for (const QString& expected : c.afterEachUndo) {
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(memo.toPlainText(), expected) << c.name;
        }
        EXPECT_FALSE(memo.canUndo()) << c.name;
        while (memo.canRedo()) key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(memo.toPlainText(), done) << c.name;
    }
}

// Backspaces (or Deletes) one after another are one undo step, as typed
// characters are; a deletion of a selection, a move or typing ends the run.
TEST_P(MemoViewModesTest, OneUndoStepTakesBackARunOfDeletions) {
    // The edits start with the caret at the end of "one two three", and that text must be back
    // after the last undo listed.
    struct RunCase {
        const char* name;
        std::function<void()> edit;
        QStringList afterEachUndo;  // down to "one two three"
    };
    const auto press = [this](Qt::Key k, int times) {
        for (int i = 0; i < times; ++i) key(k);
    };
    const RunCase cases[] = {
        {"backspaces", [&] { press(Qt::Key_Backspace, 5); }, {"one two three"}},
        {"deletes",
         [&] {
             // Home puts the caret before "one ", so the four Deletes take exactly that word and
             // its blank.
             key(Qt::Key_Home);
             press(Qt::Key_Delete, 4);
         },
         {"one two three"}},
        {"backspaces, then typing",
         [&] {
             press(Qt::Key_Backspace, 3);
             typeKeys(&memo, QStringLiteral("xy"));
         },
         {"one two th", "one two three"}},
        {"typing, then backspaces",
         [&] {
             // The three Backspaces take "xy" and one "e" of the earlier text. They are still one
             // step, whose undo brings back "one two threexy".
             typeKeys(&memo, QStringLiteral("xy"));
             press(Qt::Key_Backspace, 3);
         },
         {"one two threexy", "one two three"}},
        {"backspaces, a move, backspaces",
         [&] {
             // The first two Backspaces leave "one two thr". After the move the caret stands
             // before the "r", so the next two take "th" and leave "one two r".
             press(Qt::Key_Backspace, 2);
             key(Qt::Key_Left);
             press(Qt::Key_Backspace, 2);
         },
         {"one two thr", "one two three"}},
        {"a selection deleted, then backspaces",
         [&] {
             // Selects "ee" and deletes it as a step of its own; the two Backspaces after it take
             // "hr" as a second step.
             key(Qt::Key_Left, Qt::ShiftModifier);
             key(Qt::Key_Left, Qt::ShiftModifier);
             key(Qt::Key_Backspace);
             press(Qt::Key_Backspace, 2);
         },
         {"one two thr", "one two three"}},
    };
    for (const RunCase& c : cases) {
        memo.setPlainText(QString());
        // Typed and not pushed, so that one undo step lies beneath those of the case. A case that
        // wrongly merged into it would lose the text "one two three" on the way back.
        typeKeys(&memo, QStringLiteral("one two three"));
        key(Qt::Key_Left);  // a move: the typing before is a run of its own
        key(Qt::Key_End);
        const qsizetype stepsBefore = 1;
        // The comma runs the edit first and then reads the text it left, for the comparison after
        // the redos.
        const QString done = (c.edit(), memo.toPlainText());
        for (const QString& expected : c.afterEachUndo) {
            key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(memo.toPlainText(), expected) << c.name;
        }
        // Takes back the typing of "one two three", the one step made before the case.
        for (qsizetype i = 0; i < stepsBefore; ++i) key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(memo.toPlainText(), QString()) << c.name;
        EXPECT_FALSE(memo.canUndo()) << c.name;
        while (memo.canRedo()) key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(memo.toPlainText(), done) << c.name;
    }
}

// Line starts are at 0, 11 and 18. Down and End lead to 17, column 6, and the next Down to 18 + 6
// = 24. Shift+Home selects 18 to 24; Shift+Up then moves the caret to 11 while the anchor stays at
// 24, and the typed "X" replaces that whole range.
TEST_P(MemoViewModesTest, KeysMoveByRowsAndSelect) {
    memo.setPlainText(QStringLiteral("first line\nsecond\nthird line"));
    key(Qt::Key_Down);
    key(Qt::Key_End);
    EXPECT_EQ(memo.cursorPosition(), 17);  // the end of "second"
    key(Qt::Key_Down);
    EXPECT_EQ(memo.cursorPosition(), 24);  // same column in "third line"
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(memo.selectedText(), QStringLiteral("third "));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(memo.selectedText(), QStringLiteral("second\nthird "));
    keys(QStringLiteral("X"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("first line\nXline"));
}

// The pair lies at offsets 1 and 2, so the second Right goes from 1 to 3. A stop at 2, or a
// Backspace that took one code unit, would leave half a character.
TEST_P(MemoViewModesTest, SurrogatePairsMoveAndDeleteAsOneCharacter) {
    const QString face = QString::fromUtf16(u"\U0001F600");
    memo.setPlainText(QStringLiteral("a") + face + QStringLiteral("b"));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(memo.cursorPosition(), 3);
    key(Qt::Key_Backspace);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab"));
}

// In pasted text both a CR LF pair and a lone CR become one line feed. A pushed text differs:
// there a lone CR stays, as the last test of this document checks.
TEST_P(MemoViewModesTest, PasteReplacesTheSelectionAndTakesLineFeeds) {
    memo.setPlainText(QStringLiteral("old text"));
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("one\ntwo\nthree"));
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ee"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("one\ntwo\nthr"));
}

TEST_F(MemoViewTest, MouseSelectsAndDoubleClickIsTheWindowsEvent) {
    memo.setPlainText(QStringLiteral("abcdef\nghij"));
    // Anchors the selection at offset 1. Row 1 starts at 7, so the release at its column 1 is
    // offset 8, and the selected range 1 to 8 contains the line break.
    QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at(0, 1));
    QTest::mouseMove(memo.viewport(), at(1, 1));
    QTest::mouseRelease(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 1));
    EXPECT_EQ(memo.selectedText(), QStringLiteral("bcdef\ng"));
    // A click with Shift keeps the anchor at 1 and moves the other end to 3, so the selection
    // shrinks to "bc".
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, at(0, 3));
    EXPECT_EQ(memo.selectedText(), QStringLiteral("bc"));
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at(1, 2));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcdef\nghij"));  // no word selected or changed
}

TEST_P(MemoViewModesTest, ReadOnlyAndDisabledKeepTheText) {
    memo.setPlainText(QStringLiteral("keep"));
    memo.setReadOnly(true);
    keys(QStringLiteral("x"));
    key(Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("keep"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("keep"));  // copy still works
    // Lifts read-only again, so that the disabled state alone has to stop the next key.
    memo.setReadOnly(false);
    memo.setEnabled(false);
    keys(QStringLiteral("x"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("keep"));
    EXPECT_EQ(edits, 0);
}

// Qt sends ShortcutOverride before it runs a shortcut. A widget that accepts it gets the key
// itself; one that leaves it ignored lets the window's shortcut have it. The memo claims Control+C
// but not Control+Shift+Delete.
TEST_P(MemoViewModesTest, LeavesCtrlShiftDeleteToTheWindow) {
    QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // A new event starts out accepted. Without this the check would see that initial state and not
    // the memo's answer.
    e.ignore();
    QApplication::sendEvent(&memo, &e);
    EXPECT_FALSE(e.isAccepted());
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    copy.ignore();
    QApplication::sendEvent(&memo, &copy);
    EXPECT_TRUE(copy.isAccepted());
}

TEST_P(MemoViewModesTest, ContextMenuOffersTheEditsThatApply) {
    memo.setPlainText(QStringLiteral("some text"));
    // Selects the "s", so that Copy has something to act on and the clipboard shows which text it
    // took.
    key(Qt::Key_Right, Qt::ShiftModifier);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo.viewport(), &event);
    // The menu is found as a child of the memo, after sendEvent has returned: showing it must not
    // block until it closes.
    auto* menu = memo.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("&Undo"), QStringLiteral("&Redo"), QStringLiteral("Cu&t"),
                           QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                           QStringLiteral("Delete"), QStringLiteral("Select All")}));
    const auto action = [](QMenu* m, const char* text) {
        for (QAction* a : m->actions())
            if (a->text() == QLatin1String(text)) return a;
        // The cast gives both return statements the type QAction*, which the deduced return type
        // of a lambda requires.
        return static_cast<QAction*>(nullptr);
    };
    action(menu, "&Copy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("s"));
    menu->close();
    memo.setReadOnly(true);
    QApplication::sendEvent(memo.viewport(), &event);
    QMenu* readOnlyMenu = nullptr;
    // The closed first menu can still be among the memo's children, so the new one is picked as
    // the one that is not the first.
    for (QMenu* m : memo.findChildren<QMenu*>())
        if (m != menu) readOnlyMenu = m;
    ASSERT_NE(readOnlyMenu, nullptr);
    EXPECT_FALSE(action(readOnlyMenu, "Cu&t")->isEnabled());
    EXPECT_FALSE(action(readOnlyMenu, "&Paste")->isEnabled());
    EXPECT_TRUE(action(readOnlyMenu, "&Copy")->isEnabled());
    readOnlyMenu->close();
}

// Sends 1500 random keys and checks after each that the caret lies within the text, that the rows
// match a fresh layout and that the first visible row exists. The last matters when a cut of the
// whole text leaves one row in a memo that was scrolled.
TEST_F(MemoViewTest, RandomEditingKeepsCursorAndRowsConsistent) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    // The third field is the text the key event carries, which is what typing inserts. Commands
    // and movements leave it empty, so Key_A appears both as a typed letter and, with Control, as
    // a command.
    const Key keySet[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},        {Qt::Key_Space, Qt::NoModifier, " "},
        {Qt::Key_Return, Qt::NoModifier, ""},    {Qt::Key_Backspace, Qt::NoModifier, ""},
        {Qt::Key_Delete, Qt::NoModifier, ""},    {Qt::Key_Left, Qt::ShiftModifier, ""},
        {Qt::Key_Right, Qt::NoModifier, ""},     {Qt::Key_Up, Qt::ShiftModifier, ""},
        {Qt::Key_Down, Qt::NoModifier, ""},      {Qt::Key_End, Qt::NoModifier, ""},
        {Qt::Key_Home, Qt::ShiftModifier, ""},   {Qt::Key_PageDown, Qt::NoModifier, ""},
        {Qt::Key_PageUp, Qt::ShiftModifier, ""}, {Qt::Key_X, Qt::ControlModifier, ""},
        {Qt::Key_V, Qt::ControlModifier, ""},    {Qt::Key_A, Qt::ControlModifier, ""},
        {Qt::Key_Z, Qt::ControlModifier, ""},    {Qt::Key_Y, Qt::ControlModifier, ""},
    };
    // 300 digits without a break, so the walk starts on wrapped rows.
    QString seed;
    for (int i = 0; i < 300; ++i) seed.append(QChar(u"0123456789ABCDEF"[i % 16]));
    memo.setPlainText(seed);
    std::mt19937 rng(3);
    for (int step = 0; step < 1500; ++step) {
        const Key& k = keySet[rng() % std::size(keySet)];
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
        QApplication::sendEvent(&memo, &press);
        const QString& text = memo.toPlainText();
        ASSERT_LE(memo.cursorPosition(), text.size()) << "step " << step;
        MemoLayout fresh;
        // Takes over the memo's own column count, so the comparison does not depend on the font of
        // the machine.
        fresh.setColumns(memo.layout().columns());
        fresh.reset(text);
        ASSERT_EQ(rowStarts(memo.layout()), rowStarts(fresh)) << "step " << step;
        ASSERT_LT(memo.firstVisibleRow(), memo.layout().rowCount());
    }
    // Paints the final state at once, without waiting for the event loop.
    memo.viewport()->repaint();
}

/// The rows the memo shows are those a fresh layout of its text gives.
void expectFreshRows(const MemoView& memo, const char* what) {
    MemoLayout fresh;
    fresh.setColumns(memo.layout().columns());
    fresh.reset(memo.toPlainText());
    EXPECT_EQ(rowStarts(memo.layout()), rowStarts(fresh)) << what;
}

// Builds lines of twelve numbered words, each 13th item being a line break, and cuts the result to
// exactly `chars`. For 50 the words "word0 " to "word7 " make 48 characters, and "word8 " is cut
// to "wo".
QString proseOf(qsizetype chars) {
    QString s;
    for (qsizetype i = 0; s.size() < chars; ++i)
        s.append(i % 13 == 12 ? QStringLiteral("\n") : QStringLiteral("word%1 ").arg(i % 97));
    s.truncate(chars);
    return s;
}

// A text made ready off the GUI thread shows exactly as the text pushed
// itself: the same mode, text, rows, cursor and scroll range, also where the
// memo's shape changed after the text was made ready.
TEST(MemoPreparedTest, APreparedTextShowsAsThePushedTextItself) {
    // Kept small, so that texts of a few thousand characters already go past them.
    const MemoView::Limits limits{2000, 300, 40};
    struct Case {
        const char* name;
        QString text;
        bool gridOnly;
        int extraColumns;  // the shape it was made for differs by this
    };
    const Case cases[] = {
        {"everyday prose", proseOf(900), false, 0},
        {"a U+0000", QString::fromUtf16(u"ab\0cd"), false, 0},
        {"past the limits", proseOf(9000), false, 0},
        {"a hex line past the limits", QString(5000, u'A'), false, 0},
        {"kept on the grid", proseOf(900), true, 0},
        {"made for other columns", proseOf(9000), false, 7},
    };
    for (const Case& c : cases) {
        // Both memos get the same limits, size and earlier text, so any difference comes from the
        // way the new text is handed over.
        MemoView pushed, prepared;
        for (MemoView* m : {&pushed, &prepared}) {
            m->setLimits(limits);
            m->setGridOnly(c.gridOnly);
            m->resize(300, 150);
            m->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
            m->setPlainText(proseOf(50));  // some text before
        }
        pushed.setPlainText(c.text);
        // Read after the memo has been sized and shown, since the columns follow from its width.
        MemoView::Shape shape = prepared.shape();
        shape.columns += c.extraColumns;
        // prepare is given just the text and the shape and touches no widget, which is what allows
        // it to run off the GUI thread. Where the shape has seven columns too many, its rows do
        // not fit this memo and must be laid out again.
        prepared.setPlainText(MemoView::prepare(c.text, shape));
        EXPECT_EQ(prepared.mode(), pushed.mode()) << c.name;
        EXPECT_EQ(prepared.toPlainText(), c.text) << c.name;
        EXPECT_EQ(rowStarts(prepared.layout()), rowStarts(pushed.layout())) << c.name;
        EXPECT_EQ(prepared.cursorPosition(), 0) << c.name;
        EXPECT_EQ(prepared.verticalScrollBar()->maximum(), pushed.verticalScrollBar()->maximum())
            << c.name;
        if (prepared.mode() == MemoView::Mode::Grid) expectFreshRows(prepared, c.name);
    }
}

// Painting and moving read the text: a text shared with its holder (the
// window's push, the clipboard, an undo step) stays one copy in memory.
TEST_P(MemoViewModesTest, RepaintsAndMovesLeaveASharedTextUncopied) {
    // The pair and the combining mark at the end make the last moves and the last painting handle
    // characters of more than one code unit.
    const QString text = proseOf(3000) + QString::fromUtf16(u"\U0001F600e\u0301");
    memo.setPlainText(text);
    key(Qt::Key_A, Qt::ControlModifier);
    memo.grab();
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_End, Qt::ControlModifier);
    memo.grab();
    // QString shares its buffer until someone writes to it or asks for write access. `text` still
    // holds the buffer here, so one non-const access inside the memo would have made a copy at
    // another address.
    EXPECT_EQ(memo.toPlainText().constData(), text.constData());
}

// Undo and redo of an edit of the whole text on the grid give the rows of a
// fresh layout, whether the memo kept the rows of before or laid them out
// again for other columns.
TEST_F(MemoViewTest, UndoAndRedoOfTheWholeTextGiveTheRowsOfAFreshLayout) {
    // The two texts differ as much as possible in their rows: one has many blanks and line breaks,
    // the other wraps at full rows alone.
    const QString before = proseOf(4000), after = QString(3000, u'B');
    struct Case {
        const char* name;
        std::function<void(MemoView&)> replaceAll;
        int widthBeforeUndo;
    };
    const Case cases[] = {
        {"emptied by the window",
         [](MemoView& m) {
             // Makes the push inside its scope a step that undo can take back, where a plain push
             // clears the history. It needs a name: an unnamed object would be gone before
             // setPlainText runs.
             const MemoView::UndoablePush undoable(m);
             m.setPlainText(QString());
         },
         200},
        {"pushed by the window",
         [&](MemoView& m) {
             const MemoView::UndoablePush undoable(m);
             m.setPlainText(after);
         },
         200},
        {"pasted over all",
         [&](MemoView& m) {
             m.selectAll();
             m.insertText(after);
         },
         200},
        {"pasted over all, then wider",
         [&](MemoView& m) {
             m.selectAll();
             m.insertText(after);
         },
         260},
    };
    for (const Case& c : cases) {
        memo.resize(200, 120);
        memo.setPlainText(before);
        c.replaceAll(memo);
        const QString replaced = memo.toPlainText();
        // At 200 the columns stay as they were, so rows kept from before the edit still fit. At
        // 260 they do not, and undo has to lay the text out again.
        memo.resize(c.widthBeforeUndo, 120);
        memo.undo();
        EXPECT_EQ(memo.toPlainText(), before) << c.name;
        expectFreshRows(memo, c.name);
        memo.redo();
        EXPECT_EQ(memo.toPlainText(), replaced) << c.name;
        expectFreshRows(memo, c.name);
        // Goes back to the first width between redo and undo, so in the last case the columns
        // change once more, this time getting fewer.
        memo.resize(200, 120);
        memo.undo();
        EXPECT_EQ(memo.toPlainText(), before) << c.name;
        expectFreshRows(memo, c.name);
    }
}

// Under this policy Qt emits the signal and does not call the memo's own menu handler. The event
// goes to the viewport, but the signal has to come from the memo, with the same position.
TEST_P(MemoViewModesTest, ACustomMenuExtendsTheEditMenu) {
    memo.setContextMenuPolicy(Qt::CustomContextMenu);
    QPoint requested(-1, -1);
    QObject::connect(&memo, &QWidget::customContextMenuRequested, &memo,
                     [&](QPoint at) { requested = at; });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(7, 9), memo.mapToGlobal(QPoint(7, 9)));
    QApplication::sendEvent(memo.viewport(), &event);
    EXPECT_EQ(requested, QPoint(7, 9));
    QMenu* menu = memo.createStandardContextMenu(requested);
    EXPECT_EQ(menu->actions().size(), 9);  // five edits, undo, redo and two separators
    // The menu belongs to the caller, who deletes it.
    delete menu;
}

/// The pixels of the memo's frame, outside its viewport and scroll bar.
std::vector<QRgb> framePixels(const QImage& image, int width) {
    // Takes the pixels row by row in a fixed order, so the rings of two images of the same size
    // can be compared directly. A 4 by 4 image with a width of 1 gives 12 pixels.
    std::vector<QRgb> ring;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < width || y < width || x >= image.width() - width || y >= image.height() - width)
                ring.push_back(image.pixel(x, y));
    return ring;
}

TEST_P(MemoViewModesTest, ShowsItsFocusInItsFrameAndLeavesNothingBehind) {
    // A caret that does not blink: what is shown stays what was last painted.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    QString lines;
    // Far more lines than 120 pixels can show, so that Control+End really scrolls.
    for (int i = 0; i < 40; ++i) lines += QStringLiteral("line %1\n").arg(i);
    memo.setPlainText(lines);
    // What the window shows: the backing store, as partial repaints left it.
    const auto shown = [this] {
        QCoreApplication::processEvents();
        // Reads the window as it stands on the screen, while `fresh` below paints the memo anew.
        // Where the two differ, a partial repaint has left something behind.
        return memo.screen()->grabWindow(memo.winId()).toImage();
    };
    const auto fresh = [this] { return memo.grab().toImage(); };
    const int width = memo.frameWidth();
    // With a width of 0 the rings would be empty, and the equality checks below would pass without
    // comparing anything.
    ASSERT_GT(width, 0);
    memo.activateWindow();  // the focus is the active window's
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
    memo.clearFocus();
    // The reference for the frame without focus. The last part compares with it to show that
    // losing the focus restores the frame completely.
    const QImage unfocused = shown();
    memo.setFocus();
    const QImage focused = shown();
    EXPECT_NE(framePixels(focused, width), framePixels(unfocused, width));
    // Scrolling with the focus moves the text, never pieces of the frame.
    key(Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) key(Qt::Key_Up);
    const QImage scrolled = shown();
    EXPECT_EQ(framePixels(scrolled, width), framePixels(focused, width));
    EXPECT_EQ(scrolled, fresh());
    memo.clearFocus();
    const QImage left = shown();
    EXPECT_EQ(framePixels(left, width), framePixels(unfocused, width));
    EXPECT_EQ(left, fresh());
    // The flash time belongs to the whole application, so the saved value is put back for the
    // tests that follow.
    QApplication::setCursorFlashTime(flash);
}

TEST(MemoFocusTest, TabLeavesTheMemo) {
    QWidget window;
    // Both widgets belong to `window`, which deletes them. Created in this order, the line edit
    // comes next in the tab order.
    auto* memo = new MemoView(&window);
    auto* next = new QLineEdit(&window);
    memo->setGeometry(0, 0, 200, 100);
    next->setGeometry(0, 110, 200, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    // Tab moved the focus and was not typed into the text as well.
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST(MemoInWindowTest, RecordTextRoundTripsExactly) {
    tessarn::gui::QtFrontEnd fe(tessarn::app::initialWindowState(
        {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}));
    fe.showCentred();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fe.window()));
    auto* memo = dynamic_cast<MemoView*>(fe.widget(Control::Message));
    ASSERT_NE(memo, nullptr);
    // A lone CR and the Unicode line and paragraph separators are characters
    // of the message, not line breaks of the memo.
    fe.state()[Control::Message].text = u"a\rb\u2028c\u2029d\r\ne";
    // On the way to the memo the CR LF becomes a single line feed, and on the way back that line
    // feed becomes CR LF again. The lone CR and the two separators pass both ways unchanged.
    fe.pushToWidgets();
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf16(u"a\rb\u2028c\u2029d\ne"));
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("!"));
    // Brings the typed "!" from the memo into the state, which is read right after.
    fe.commitPendingEdits();
    EXPECT_EQ(fe.state()[Control::Message].text, u"a\rb\u2028c\u2029d\r\ne!");
}

}  // namespace
