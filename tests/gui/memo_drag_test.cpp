// A selection dragged inside the memo, moved or copied, either way: the memo
// holds exactly what its editor shows, also after undo, redo and typing.
#include "gui/memo_view.h"
#include "qstring_printer.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using tessarn::gui::MemoView;

namespace {

/// The memo with the editor's way in for dropped text open to the test.
class DropMemo : public MemoView {
public:
    using MemoView::insertFromMimeData;
};

/// What the editor shows: its document, lines joined by LF as the memo's are.
QString shownText(const MemoView& memo) {
    QString s = memo.document()->toPlainText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    return s;
}

/// A drop as Qt's editor makes it: the insertion point is taken first; then,
/// in one edit block (the document reports the whole change at its end), a
/// move from the memo itself removes the dragged selection, and the dropped
/// text goes in at the point, which has moved with the removal.
void dropAsTheEditorDoes(DropMemo& memo, qsizetype at, bool move) {
    QMimeData mime;
    mime.setText(memo.selectedText());
    QTextCursor insertion(memo.document());
    insertion.setPosition(static_cast<int>(at));
    insertion.beginEditBlock();
    if (move) memo.textCursor().removeSelectedText();
    memo.setTextCursor(insertion);
    memo.insertFromMimeData(&mime);
    insertion.endEditBlock();
}

struct DragCase {
    const char* name;
    QString text;
    qsizetype from, to;  // the dragged selection
    qsizetype at;        // where it is dropped, in the text before the drop
    bool move;
    QString after;
};

class MemoDrag : public testing::TestWithParam<DragCase> {
protected:
    MemoDrag() {
        memo.resize(260, 140);
        memo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
    }
    /// The memo holds what it shows (what Encrypt and a screen reader read).
    void expectHolds(const QString& text, const char* when) {
        EXPECT_EQ(shownText(memo), text) << when;
        EXPECT_EQ(memo.toPlainText(), text) << when;
    }

    DropMemo memo;
};

const DragCase kDrags[] = {
    {"MoveTheFirstWordToTheEnd", QStringLiteral("one two three"), 0, 4, 13, true,
     QStringLiteral("two threeone ")},
    {"MoveTheLastWordToTheStart", QStringLiteral("one two three"), 8, 13, 0, true,
     QStringLiteral("threeone two ")},
    {"MoveInsideAWord", QStringLiteral("one two three"), 4, 6, 11, true,
     QStringLiteral("one o thrtwee")},
    {"MoveALineDown", QStringLiteral("ab\ncd\nef"), 0, 3, 6, true, QStringLiteral("cd\nab\nef")},
    {"MoveALineUp", QStringLiteral("ab\ncd\nef"), 6, 8, 3, true, QStringLiteral("ab\nefcd\n")},
    {"CopyTheFirstWordToTheEnd", QStringLiteral("one two three"), 0, 4, 13, false,
     QStringLiteral("one two threeone ")},
    {"CopyTheLastWordToTheStart", QStringLiteral("one two three"), 8, 13, 0, false,
     QStringLiteral("threeone two three")},
};

TEST_P(MemoDrag, HoldsWhatItShowsThroughUndoRedoAndTyping) {
    const DragCase& c = GetParam();
    memo.setPlainText(c.text);
    memo.setCursorPosition(c.from);
    memo.setCursorPosition(c.to, true);
    dropAsTheEditorDoes(memo, c.at, c.move);
    expectHolds(c.after, "after the drop");
    memo.undo();  // one step
    expectHolds(c.text, "after undo");
    memo.redo();
    expectHolds(c.after, "after redo");
    QTest::keyClicks(&memo, QStringLiteral("x"));
    EXPECT_EQ(shownText(memo), memo.toPlainText()) << "after typing";
    EXPECT_EQ(memo.toPlainText().size(), c.after.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(InsideTheMemo, MemoDrag, testing::ValuesIn(kDrags),
                         [](const testing::TestParamInfo<DragCase>& drag) {
                             return std::string(drag.param.name);
                         });

}  // namespace
