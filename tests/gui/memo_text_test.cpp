// The memo with text as people type it: characters outside the BMP from the
// keyboard, scripts that need shaping and bidi, combining marks, wide
// characters, input methods, drag and drop, marked controls, the choice of
// mode and its changes (never the text's), and what assistive technology sees.
#include "gui/memo_view.h"
#include "memo_pixels.h"
#include "qstring_printer.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <random>

using tessarn::gui::MemoView;
using Mode = MemoView::Mode;

namespace {

/// Types every character of `text` as a keyboard delivers it: one key event
/// per character, a surrogate pair in one event.
void typeCharacters(QWidget* w, const QString& text) {
    // Advances by whole characters, not code units. A high surrogate counts as two units only if a
    // low one follows; a lone half is sent as an event of its own, so malformed text can be typed
    // as well.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString one = text.mid(i, units);
        // The key code is 0, so the memo has to take the character from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
        // The loop's own ++i adds the last unit: a pair found at i = 1 makes i 2 here, and the
        // next round starts at 3.
        i += units - 1;
    }
}

// The digits repeat without a line break, so the result is one line of exactly n characters:
// hexLine(18) ends in "F01". The string starts uninitialized and the loop fills each position.
QString hexLine(qsizetype n) {
    QString s(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) s[i] = QChar(u"0123456789ABCDEF"[i % 16]);
    return s;
}

// The result becomes part of a test's name, where gtest accepts only letters, digits and
// underscores.
const char* modeName(Mode m) {
    return m == Mode::Editor ? "editor" : "grid";
}

class MemoText : public testing::Test {
protected:
    // The window is shown and exposed before it is activated and given focus, as the tests rely on
    // real geometry from rectAt() and on a focused memo. A constructor cannot use ASSERT, so a
    // window that never appears is recorded by EXPECT.
    MemoText() {
        memo.resize(260, 140);
        memo.onDoubleClick = [this] { ++doubleClicks; };
        memo.onEdited = [this] { ++edits; };
        memo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.activateWindow();
        memo.setFocus();
    }
    // Asks as an input method would, by an event, and so tests the memo's answers rather than its
    // internals.
    QVariant query(Qt::InputMethodQuery q) {
        QInputMethodQueryEvent e(q);
        QApplication::sendEvent(&memo, &e);
        return e.value(q);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&memo, k, mods);
    }

    MemoView memo;
    int doubleClicks = 0;
    int edits = 0;
};

/// The same behaviour in both modes: the grid for huge texts, the editor.
class MemoBothModes : public MemoText, public testing::WithParamInterface<Mode> {
protected:
    // Runs after the base constructor, on a memo that is still empty. The Editor case merely
    // leaves the choice to the text, so these tests keep to texts the editor accepts, and several
    // check at the end that the mode has not changed.
    MemoBothModes() { memo.setGridOnly(GetParam() == Mode::Grid); }
};

// The generated suffix gives names such as Modes/MemoBothModes.DropsTextWhereItFalls/grid, so one
// mode can be picked by a filter.
INSTANTIATE_TEST_SUITE_P(Modes, MemoBothModes, testing::Values(Mode::Editor, Mode::Grid),
                         [](const testing::TestParamInfo<Mode>& param) {
                             return std::string(modeName(param.param));
                         });

TEST_P(MemoBothModes, TypesCharactersOutsideTheBmpFromTheKeyboard) {
    const QString typed = QString::fromUtf16(u"A\U00020000B\U0001D400C\U0001F600D");
    typeCharacters(&memo, typed);
    EXPECT_EQ(memo.toPlainText(), typed);
    EXPECT_EQ(memo.mode(), GetParam());
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);  // the face, both halves at once
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"A\U00020000B\U0001D400C"));
    key(Qt::Key_Z, Qt::ControlModifier);  // the two Backspaces are one step
    EXPECT_EQ(memo.toPlainText(), typed);
    EXPECT_GT(edits, 0);
}

TEST_P(MemoBothModes, EveryReturnKeyBreaksTheLine) {
    typeCharacters(&memo, QStringLiteral("a"));
    key(Qt::Key_Return);
    typeCharacters(&memo, QStringLiteral("b"));
    // A stock QTextEdit inserts U+2028 for Shift+Return. Here it has to give the same "\n" as the
    // other two keys.
    key(Qt::Key_Return, Qt::ShiftModifier);
    typeCharacters(&memo, QStringLiteral("c"));
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb\nc\n"));
    // One undo takes back the last break and nothing else, so "c" stays.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("a\nb\nc"));
}

TEST_P(MemoBothModes, DropsTextWhereItFalls) {
    memo.setPlainText(QStringLiteral("ab"));
    QMimeData mime;
    mime.setText(QStringLiteral("x\r\ny"));
    // The middle of the cell of "b". The text goes in before that character, at position 1, and
    // its CR LF arrives as a single "\n", which gives "ax\nyb".
    const QPoint at = memo.rectAt(1).center();
    // Enter, move and drop follow one another as in a real drag. They go to the viewport, the
    // widget that receives such events in a scroll area.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ax\nyb"));
    key(Qt::Key_Z, Qt::ControlModifier);  // one step
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab"));
}

TEST_P(MemoBothModes, InputMethodComposesAndCommits) {
    memo.setPlainText(QStringLiteral("ab"));
    key(Qt::Key_End, Qt::ControlModifier);
    // An event with a pre-edit string and no commit string: the composition is displayed at the
    // cursor but must stay out of the text, out of the surrounding text and out of the cursor
    // position, which remains 2.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QApplication::sendEvent(&memo, &preedit);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ab"));  // the pre-edit is no text yet
    if (GetParam() == Mode::Editor) {
        EXPECT_EQ(memo.document()->lastBlock().layout()->preeditAreaText(), QStringLiteral("ni"));
    }
    // Draws the memo while the composition is still open, so that the painting of a pre-edit runs
    // in both modes.
    memo.viewport()->repaint();
    EXPECT_EQ(query(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_TRUE(query(Qt::ImEnabled).toBool());

    // Its pre-edit string is empty, so this event ends the composition and puts the committed
    // character in its place.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"\u4F60"));
    QApplication::sendEvent(&memo, &commit);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"ab\u4F60"));
    // A commit that takes back the character before the cursor.
    QInputMethodEvent replace;
    // The offset -1 counts from the cursor: at position 3 the one character from position 2 is
    // removed, and the new one goes in there.
    replace.setCommitString(QString::fromUtf16(u"\u597D"), -1, 1);
    QApplication::sendEvent(&memo, &replace);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"ab\u597D"));
    EXPECT_EQ(memo.mode(), GetParam());
}

TEST_P(MemoBothModes, LeavesCtrlShiftDeleteToTheWindow) {
    // Qt offers a key to the focused widget as a ShortcutOverride before it triggers a shortcut.
    // If the widget accepts, it gets the key itself; if not, the window's shortcut runs.
    QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // Qt events start out accepted, so the flag is cleared first; otherwise an event nobody
    // touched would look claimed.
    e.ignore();
    QApplication::sendEvent(&memo, &e);
    EXPECT_FALSE(e.isAccepted());
    // The counterpart: undo belongs to the memo, so a window shortcut on the same keys must not
    // take it.
    QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    undo.ignore();
    QApplication::sendEvent(&memo, &undo);
    EXPECT_TRUE(undo.isAccepted());
}

TEST_P(MemoBothModes, ScreenReaderSeesTextCaretAndSelection) {
    memo.setPlainText(QStringLiteral("hello world"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&memo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().multiLine);
    EXPECT_TRUE(a->state().editable);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 11);
    EXPECT_EQ(text->text(0, 5), QStringLiteral("hello"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("hello world"));
    // The cursor goes from 0 to 1, then two shifted steps select the range from 1 to 3, end
    // excluded. The cursor is at the moving end, 3.
    key(Qt::Key_Right);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->cursorPosition(), 3);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    int wordStart = -1, wordEnd = -1;
    // Offset 7 is the "o" of "world", so the word around it has to be found from its middle, not
    // just from its start.
    EXPECT_EQ(text->textAtOffset(7, QAccessible::WordBoundary, &wordStart, &wordEnd),
              QStringLiteral("world"));
    EXPECT_FALSE(text->characterRect(4).isEmpty());
    // A round trip: the rectangle of character 4, taken at its centre, has to lead back to offset
    // 4. Both calls must therefore use the same coordinates.
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(4).center()), 4);

    // Editable while the memo is, as a user's edit.
    ASSERT_NE(a->editableTextInterface(), nullptr);
    a->editableTextInterface()->replaceText(0, 5, QStringLiteral("hi"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("hi world"));
    // The first argument is the index of the selection, the other two its range. After the
    // replacement "world" starts at 3 and ends before 8.
    text->setSelection(0, 3, 8);
    EXPECT_EQ(memo.selectedText(), QStringLiteral("world"));
    // The interface fetched at the start is used on: it has to follow the memo and stop offering
    // edits as soon as the memo is read-only.
    memo.setReadOnly(true);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_EQ(a->editableTextInterface(), nullptr);
    EXPECT_EQ(memo.mode(), GetParam());
}

TEST_P(MemoBothModes, DoubleClickIsTheWindowsEventInEitherMode) {
    memo.setPlainText(QStringLiteral("some words here"));
    // Character 6 lies inside "words", where a text editor's own double click would select the
    // word. The callback must be called once and the selection left empty.
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, memo.rectAt(6).center());
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_FALSE(memo.hasSelection());  // no word selected
    // An emptying push inside an undoable scope is one step of the history.
    {
        // The object needs a name so that it lives to the closing brace; a temporary would be gone
        // before setPlainText() ran.
        const MemoView::UndoablePush undoable(memo);
        memo.setPlainText(QString());
    }
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("some words here"));
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}

// ---------------------------------------------------------------------------
// The choice of mode

struct ModeCase {
    // One row: the label for the failure message, the text to set and the mode it should lead to.
    const char* name;
    QString text;
    Mode mode;
};

TEST_F(MemoText, ModeFollowsTheText) {
    const MemoView::Limits limits;
    // Line breaks separate lines, so limits.lines - 1 of them make exactly limits.lines lines. One
    // more break, added in the table, is the first text past the limit.
    QString manyLines(limits.lines - 1, u'\n');
    // The marked characters go to the grid because the editor's document cannot hold them as plain
    // text: QTextDocument, for one, uses U+2029 between its paragraphs and U+FFFC for embedded
    // objects. Texts with U+0000 are built with an explicit length, as the conversion would
    // otherwise stop there.
    const ModeCase cases[] = {
        {"empty", QString(), Mode::Editor},
        {"everyday text", QStringLiteral("Meet at noon\nby the gate"), Mode::Editor},
        {"line at the limit", hexLine(limits.line), Mode::Editor},
        {"line past the limit", hexLine(limits.line + 1), Mode::Grid},
        {"lines at the limit", manyLines, Mode::Editor},
        {"lines past the limit", manyLines + u'\n', Mode::Grid},
        {"U+0000", QString::fromUtf16(u"a\0b", 3), Mode::Grid},
        {"a lone CR", QStringLiteral("a\rb"), Mode::Grid},
        {"other control", QString::fromUtf16(u"a\u0007b"), Mode::Grid},
        {"U+2029", QString::fromUtf16(u"a\u2029b"), Mode::Grid},
        {"object mark", QString::fromUtf16(u"a\uFFFCb"), Mode::Grid},
        {"tab, U+2028, no-break space", QString::fromUtf16(u"a\tb\u2028c\u00A0d"), Mode::Editor},
    };
    // The rows share one memo, so the mode also has to change back. A text that is set is judged
    // on its own: "lines at the limit" follows a grid text and still gets the editor, without
    // having to fall to half the limit as typed text does.
    for (const ModeCase& c : cases) {
        memo.setPlainText(c.text);
        EXPECT_EQ(memo.mode(), c.mode) << c.name;
        EXPECT_EQ(memo.toPlainText(), c.text) << c.name;
    }
}

TEST_F(MemoText, EditorHoldsEveryTextExactly) {
    // Texts that are easily altered on the way through a document: QTextDocument::toPlainText()
    // turns a no-break space into a space and U+2028 into a line break. Lone surrogates and empty
    // lines at both ends are covered too.
    const QString texts[] = {
        QString::fromUtf16(u"no-break\u00A0space, line\u2028separator, tab\there"),
        QString::fromUtf16(u"e\u0301 a\u0308 \u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645"),
        QString::fromUtf16(u"\u4E2D\u6587\uFF21\uFF22 \U0001F600\U0001F469\u200D\U0001F4BB"),
        QString::fromUtf16(u"\uFEFFbom, ") + QChar(0xD800) + QStringLiteral(" lone high, ") +
            QChar(0xDC00) + QStringLiteral(" lone low"),
        QStringLiteral("\n\nlines\n\n"),
    };
    for (const QString& text : texts) {
        memo.setPlainText(text);
        ASSERT_EQ(memo.mode(), Mode::Editor) << text.toStdString();
        // Typing at the end and then at the start makes the memo take its text back from an edited
        // document, which is where a conversion would change it.
        key(Qt::Key_End, Qt::ControlModifier);
        typeCharacters(&memo, QStringLiteral("!"));
        EXPECT_EQ(memo.toPlainText(), text + u'!');
        key(Qt::Key_Home, Qt::ControlModifier);
        typeCharacters(&memo, QStringLiteral("?"));
        EXPECT_EQ(memo.toPlainText(), u'?' + text + u'!');
        // The clipboard is a separate way out of the editor and has to deliver the same exact
        // characters.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), u'?' + text + u'!');
    }
}

TEST_F(MemoText, PastingPastTheLimitsChangesModeNotText) {
    memo.setPlainText(QStringLiteral("abc"));
    key(Qt::Key_Right);
    // One unbroken line, 500 characters past the limit, so the line's length alone forces the
    // change of mode.
    const QString hex = hexLine(memo.limits().line + 500);
    QApplication::clipboard()->setText(hex);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.mode(), Mode::Grid);
    EXPECT_EQ(memo.toPlainText(), u'a' + hex + QStringLiteral("bc"));
    // The cursor stands behind the paste, at 1 + hex.size(), although the paste changed the mode
    // on the way.
    EXPECT_EQ(memo.cursorPosition(), 1 + hex.size());
    // The undo history has to survive the change of mode: one step removes the whole paste, and
    // the redo below brings it back together with the grid.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(memo.mode(), Mode::Editor);  // back, well inside the limits
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), u'a' + hex + QStringLiteral("bc"));
    EXPECT_EQ(memo.mode(), Mode::Grid);
}

TEST_F(MemoText, TypingAcrossTheLimitsGoesToTheGridAndBack) {
    // The second value is the line limit here: 20 characters still fit the editor, and the 21st
    // moves the memo to the grid.
    memo.setLimits({1000, 20, 10});
    typeCharacters(&memo, QString(20, u'x'));
    EXPECT_EQ(memo.mode(), Mode::Editor);
    typeCharacters(&memo, QStringLiteral("y"));
    EXPECT_EQ(memo.mode(), Mode::Grid);
    // Five of the 21 characters go, which leaves 16: under the limit of 20 but over its half, 10.
    // This gap keeps the mode from flipping with each key pressed near the limit.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Backspace);
    EXPECT_EQ(memo.mode(), Mode::Grid);  // within the limit, not yet within half of it
    // Six more leave 10, exactly half the limit, and that is enough for the editor.
    for (int i = 0; i < 6; ++i) key(Qt::Key_Backspace);
    EXPECT_EQ(memo.mode(), Mode::Editor);
    EXPECT_EQ(memo.toPlainText(), QString(10, u'x'));
    // Typing goes on after the return to the editor, and the undo takes back the "z" alone, not
    // the characters typed before the changes of mode.
    typeCharacters(&memo, QStringLiteral("z"));
    EXPECT_EQ(memo.toPlainText(), QString(10, u'x') + u'z');
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString(10, u'x'));
}

TEST_F(MemoText, AChangeOfModeEndsATypedRun) {
    memo.setLimits({1000, 4, 10});
    typeCharacters(&memo, QStringLiteral("abcde"));  // the fifth goes past the limit
    ASSERT_EQ(memo.mode(), Mode::Grid);
    typeCharacters(&memo, QStringLiteral("fg"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcde"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString());
    EXPECT_EQ(memo.mode(), Mode::Editor);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcdefg"));
}

TEST_F(MemoText, PastedU0000GoesToTheGridAndShowsMarked) {
    memo.setPlainText(QStringLiteral("ab"));
    key(Qt::Key_End);
    QApplication::clipboard()->setText(QString::fromUtf16(u"\0cd", 3));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo.toPlainText(), QString::fromUtf16(u"ab\0cd", 5));
    EXPECT_EQ(memo.mode(), Mode::Grid);
    EXPECT_EQ(MemoView::markedSymbol(0), 0x2400);
    EXPECT_EQ(MemoView::markedSymbol(u'\t'), 0);
    EXPECT_EQ(MemoView::markedSymbol(u'a'), 0);
    // The cell of the U+0000 is drawn on a colour of its own.
    const tessarn::test::CellPixels drawn = tessarn::test::cellPixels(memo, 2);
    EXPECT_GT(drawn.marked, drawn.cell.width() * drawn.cell.height() / 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.mode(), Mode::Editor);
}

// ---------------------------------------------------------------------------
// What the editor mode draws as the line-edit fields do

TEST_F(MemoText, CombiningMarksStayWithTheirLetters) {
    // Five units, four visible letters: the "e" is at 3 and its accent at 4. Left from the end
    // therefore goes from 5 to 3, and Delete there removes both units.
    const QString text = QString::fromUtf16(u"cafe\u0301");
    memo.setPlainText(text);
    key(Qt::Key_End);
    EXPECT_EQ(memo.cursorPosition(), text.size());
    key(Qt::Key_Left);
    EXPECT_EQ(memo.cursorPosition(), 3);  // before the e, not between it and its accent
    key(Qt::Key_Delete);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("caf"));
}

TEST_F(MemoText, WideCharactersTakeTheirWidth) {
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no font for Chinese is installed (scripts/setup installs one)";
    memo.setPlainText(QString::fromUtf16(u"a\u4E2D\u6587b"));
    const int narrow = memo.rectAt(0).width(), wide = memo.rectAt(1).width();
    // Whole numbers for a ratio of at least 1.4: with a narrow width of 10, the wide one must be
    // 14 or more.
    EXPECT_GE(wide * 10, narrow * 14);  // on the grid, each had one narrow cell
    EXPECT_GE(memo.rectAt(2).left(), memo.rectAt(1).right());  // no overlap
}

TEST_F(MemoText, RightToLeftTextRunsRightToLeft) {
    const QString arabic = QString::fromUtf16(u"\u0633\u0644\u0627\u0645");
    memo.setPlainText(arabic);
    // Positions count in reading order, so the first letter has to stand to the right of the
    // fourth.
    EXPECT_GT(memo.rectAt(0).left(), memo.rectAt(3).left());
    const QString hebrew = QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD");
    memo.setPlainText(hebrew);
    EXPECT_GT(memo.rectAt(0).left(), memo.rectAt(3).left());
}

TEST_F(MemoText, PrimarySelectionTakesTheSelectionAndMiddleClickPastesIt) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "the platform " << QGuiApplication::platformName().toStdString()
                     << " has no primary selection; the real-X run of this test covers it";
    for (const bool grid : {false, true}) {
        memo.setGridOnly(grid);
        memo.setPlainText(QStringLiteral("select me, paste here"));
        // The press in the first cell starts the selection at 0. The release just inside the left
        // edge of cell 6, the space, puts its end before the space, so exactly "select" is taken.
        QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, memo.rectAt(0).center());
        QTest::mouseMove(memo.viewport(), memo.rectAt(6).topLeft() + QPoint(1, 2));
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, Qt::NoModifier,
                            memo.rectAt(6).topLeft() + QPoint(1, 2));
        EXPECT_EQ(memo.selectedText(), QStringLiteral("select")) << grid;
        // Waits at most 500 times 20 ms, ten seconds, and stops as soon as the text arrives.
        for (int i = 0;
             i < 500 && clipboard->text(QClipboard::Selection) != QStringLiteral("select"); ++i)
            QTest::qWait(20);  // the X server hands the selection round; a loaded host is slow
        EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("select")) << grid;
        // The text has 21 characters, so position 21 is the end behind the last one, and the
        // middle click pastes there.
        QTest::mouseClick(memo.viewport(), Qt::MiddleButton, Qt::NoModifier,
                          memo.rectAt(21).center());
        EXPECT_EQ(memo.toPlainText(), QStringLiteral("select me, paste hereselect")) << grid;
    }
}

}  // namespace

namespace {

TEST_F(MemoText, TheGridKeepsItsScrollBarThroughTheEditorsEvents) {
    memo.setPlainText(hexLine(200'000));
    ASSERT_EQ(memo.mode(), Mode::Grid);
    QScrollBar* bar = memo.verticalScrollBar();
    const int rows = static_cast<int>(memo.layout().rowCount());
    // The bar counts rows, and its maximum is the topmost row that still fills the view: 100 rows
    // with 10 visible would give 90.
    EXPECT_EQ(bar->maximum(), rows - memo.visibleRows());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->value(), bar->pageStep());
    // A resize, a font change and a change of the enabled state are events on which an editor
    // works out its scroll range again. The grid's range must still come from its own rows
    // afterwards.
    memo.resize(300, 160);
    memo.setFont(memo.font());
    memo.setEnabled(false);
    memo.setEnabled(true);
    QCoreApplication::processEvents();
    // The row count is asked for again, because a wider memo can fit more characters in a row and
    // then needs fewer rows.
    EXPECT_EQ(bar->maximum(), static_cast<int>(memo.layout().rowCount()) - memo.visibleRows());
    EXPECT_GT(bar->maximum(), 1000);
    EXPECT_EQ(memo.toPlainText(), hexLine(200'000));
}

}  // namespace

namespace {

TEST_F(MemoText, OnTheGridAccentsStayWithTheirLetters) {
    memo.setGridOnly(true);
    const QString text = QString::fromUtf16(u"cafe\u0301");
    memo.setPlainText(text);
    key(Qt::Key_End);
    EXPECT_EQ(memo.cursorPosition(), text.size());
    key(Qt::Key_Left);
    EXPECT_EQ(memo.cursorPosition(), 3);
    key(Qt::Key_Right);
    EXPECT_EQ(memo.cursorPosition(), 5);
    memo.viewport()->repaint();
    // A full row does not end between a letter and its accents, which take
    // no cell of their own.
    tessarn::gui::MemoLayout layout;
    layout.setColumns(4);
    const QString row = QString::fromUtf16(u"abcd\u0301\u0302efghe\u0301");
    layout.reset(row);
    ASSERT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.rowStart(1), 6);   // both marks stay on the full row of their "d"
    EXPECT_EQ(layout.rowStart(2), 10);  // and "e" takes its mark to the next
}

}  // namespace

namespace {

// Random editing across both modes (small limits make the memo change mode
// often): the editor's document always mirrors the memo's text exactly.
TEST_F(MemoText, RandomEditingAcrossModesKeepsDocumentAndTextOne) {
    memo.setLimits({120, 24, 6});
    // One key press with the text it delivers. The text carries no length, so U+0000 cannot be
    // typed this way and comes in through the clipboard instead.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char16_t* text;
    };
    // Typing, deleting, moving, selecting, cutting, pasting, undo and redo are mixed, so that
    // edits meet selections and history steps left by either mode.
    const Key keySet[] = {
        {Qt::Key_A, Qt::NoModifier, u"a"},
        {Qt::Key_Space, Qt::NoModifier, u" "},
        {Qt::Key_unknown, Qt::NoModifier, u"\u00E9"},
        {Qt::Key_unknown, Qt::NoModifier, u"\U0001F600"},
        {Qt::Key_Return, Qt::NoModifier, u""},
        {Qt::Key_Backspace, Qt::NoModifier, u""},
        {Qt::Key_Delete, Qt::NoModifier, u""},
        {Qt::Key_Left, Qt::ShiftModifier, u""},
        {Qt::Key_Right, Qt::NoModifier, u""},
        {Qt::Key_Up, Qt::ShiftModifier, u""},
        {Qt::Key_Down, Qt::NoModifier, u""},
        {Qt::Key_End, Qt::NoModifier, u""},
        {Qt::Key_Home, Qt::ShiftModifier, u""},
        {Qt::Key_X, Qt::ControlModifier, u""},
        {Qt::Key_V, Qt::ControlModifier, u""},
        {Qt::Key_A, Qt::ControlModifier, u""},
        {Qt::Key_Z, Qt::ControlModifier, u""},
        {Qt::Key_Y, Qt::ControlModifier, u""},
    };
    // Chosen to push the memo over its small limits: 30 digits exceed the line limit of 24, U+0000
    // demands the grid at once, and the last clip adds three line breaks.
    const QString clips[] = {QStringLiteral("pasted words "), QString(30, u'7'),
                             QString::fromUtf16(u"nul\0here", 8), QStringLiteral("l1\nl2\nl3\n")};
    // A fixed seed gives the same keys on each run, so the step number in a failure message can be
    // reached again.
    std::mt19937 rng(11);
    int modeChanges = 0;
    Mode last = memo.mode();
    for (int step = 0; step < 2000; ++step) {
        // A new clip every 40 steps; between these, Ctrl+X may put text of the memo's own on the
        // clipboard.
        if (step % 40 == 0) QApplication::clipboard()->setText(clips[rng() % std::size(clips)]);
        const Key& k = keySet[rng() % std::size(keySet)];
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromUtf16(k.text));
        QApplication::sendEvent(&memo, &press);
        const QString& text = memo.toPlainText();
        ASSERT_LE(memo.cursorPosition(), text.size()) << "step " << step;
        if (memo.mode() == Mode::Editor) {
            // toRawText() returns the characters unaltered, with U+2029 between paragraphs, which
            // is then turned into the memo's "\n". toPlainText() of the document would also change
            // other characters and hide a difference.
            QString shown = memo.document()->toRawText();
            shown.replace(QChar::ParagraphSeparator, u'\n');
            ASSERT_EQ(shown, text) << "step " << step;
        }
        if (memo.mode() != last) ++modeChanges;
        last = memo.mode();
    }
    // Proves that the run really crossed between the modes; otherwise the comparisons above could
    // pass without testing a single change.
    EXPECT_GT(modeChanges, 10);
}

}  // namespace

namespace {

/// Runs a program while the event loop goes on; true when it exited 0.
bool runWhileLooping(const QString& program, const QStringList& args) {
    // Waiting in a blocking call would stop the window from handling the keys that the program
    // sends to it, so a local event loop runs until the process ends or fails.
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(program, args);
    if (!process.waitForStarted(5000)) return false;
    // The process may have ended already while waitForStarted() ran. Its signal would then have
    // come before exec(), and the loop would have nothing left to end it.
    if (process.state() != QProcess::NotRunning) loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The X server's keyboard, as a user's: xdotool maps each character to a key
// and presses it, and the toolkit hands the memo what the key types.
// xdotool maps a character the keyboard lacks onto a spare key just before
// pressing it, and maps the next one there a keystroke later; the toolkit
// reads the server's mapping when it learns of a change, so a program that
// lags a keystroke behind on a loaded host reads the next character's mapping
// and the key types nothing. Hence a slow typist (300 ms a key), and a run
// that lost characters is typed again (three runs at most): the memo's own
// drop of a character outside the BMP lost it on every run.
TEST_P(MemoBothModes, RealKeyboardTypesCharactersOutsideTheBmp) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs an X server and xdotool; the real-X run of this test covers it";
    // xdotool types into the window that has the keyboard focus, so the memo's window must be
    // active before the program starts.
    memo.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
    memo.setFocus();
    const QString typed = QString::fromUtf16(u"A\U00020000B\U0001D400C\U0001F600D");
    // A run that matches ends the loop. Before each further run the text is cleared, so that
    // leftovers of the last one do not mix with it.
    for (int run = 0; run < 3 && memo.toPlainText() != typed; ++run) {
        memo.setPlainText(QString());
        ASSERT_TRUE(runWhileLooping(
            QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("300"), typed}));
        // Bounded generously: on a loaded host the X server's keys arrive late.
        for (int i = 0; i < 250 && memo.toPlainText() != typed; ++i) QTest::qWait(20);
    }
    EXPECT_EQ(memo.toPlainText(), typed);
    EXPECT_EQ(memo.mode(), GetParam());
}

}  // namespace

namespace {

TEST_F(MemoText, OnTheGridAPressInTheSelectionDragsItAndAClickPlacesTheCursor) {
    memo.setGridOnly(true);
    memo.setPlainText(QStringLiteral("abcdef"));
    memo.setCursorPosition(1);
    // The second argument keeps the anchor at 1, so the selection covers 1 to 4, "bcd", and
    // character 2 lies inside it.
    memo.setCursorPosition(4, true);
    const QPoint inside = memo.rectAt(2).center();
    QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    // Moving further than startDragDistance() makes this a drag and not a click, so the press must
    // not clear the selection or start a new one.
    QTest::mouseMove(memo.viewport(), inside + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::mouseRelease(memo.viewport(), Qt::LeftButton, Qt::NoModifier,
                        inside + QPoint(QApplication::startDragDistance() + 5, 0));
    // The drag went nowhere (offscreen there is no drop target): all as it was.
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(memo.selectedText(), QStringLiteral("bcd"));
    // Without a move the same kind of press is a click: the selection goes, and the cursor lands
    // before character 2, as the point is near that cell's left edge.
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier,
                      memo.rectAt(2).topLeft() + QPoint(1, 2));
    EXPECT_FALSE(memo.hasSelection());
    EXPECT_EQ(memo.cursorPosition(), 2);
}

}  // namespace

namespace {

TEST_F(MemoText, OnTheGridAWideCharacterKeepsToItsCell) {
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        GTEST_SKIP() << "no font for Chinese is installed (scripts/setup installs one)";
    memo.setGridOnly(true);
    memo.setPlainText(QString::fromUtf16(u"\u4E2D"));
    memo.clearFocus();
    const QImage image = memo.viewport()->grab().toImage();
    const QRect cell = memo.rectAt(0);
    const QColor base = memo.palette().color(QPalette::Active, QPalette::Base);
    int inside = 0, beyond = 0;
    // Counts the pixels that differ from the base colour in the rows of the cell. Those up to one
    // pixel past its right edge count as inside; further right they would mean that the glyph runs
    // into its neighbour's cell.
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = 0; x < image.width() - 20; ++x)
            if (image.pixelColor(x, y) != base) ++(x <= cell.right() + 1 ? inside : beyond);
    // Shows that the character was drawn at all; an empty picture would pass the check for pixels
    // beyond the cell.
    EXPECT_GT(inside, 5);
    EXPECT_EQ(beyond, 0);
}

}  // namespace

namespace {

// Where the system has no monospace face the grid still keeps one cell per
// code unit: no glyph strays from its cell, where caret and selection are.
TEST_F(MemoText, OnTheGridAProportionalFaceKeepsEveryGlyphToItsCell) {
    QFont face = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    face.setPixelSize(14);
    if (QFontInfo(face).fixedPitch()) GTEST_SKIP() << "the system's general face is monospace";
    memo.setFont(face);  // in the editor: the grid takes it when the memo changes mode
    memo.setGridOnly(true);
    memo.clearFocus();
    const QColor base = memo.palette().color(QPalette::Active, QPalette::Base);
    for (const char* glyph : {"W", "m", "@", "D", "0", "1", "i", "l"}) {
        // After blanks, narrower than a cell in such a face, alone on its row.
        constexpr int kColumn = 7;
        memo.setPlainText(QString(kColumn, u' ') + QLatin1String(glyph));
        const QImage image = memo.viewport()->grab().toImage();
        const QRect cell = memo.rectAt(kColumn);
        int inside = 0, beyond = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != base)
                    ++(x >= cell.left() - 1 && x <= cell.right() + 1 ? inside : beyond);
        EXPECT_GT(inside, 3) << glyph;
        EXPECT_EQ(beyond, 0) << glyph;
    }
}

}  // namespace
