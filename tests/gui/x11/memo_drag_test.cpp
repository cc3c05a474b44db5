// A selection dragged with the mouse inside the memo, on a real X server
// (xdotool presses, moves and releases the pointer; Qt's drag and drop runs
// over X): the memo holds what it shows, and copies, encrypts and gives a
// screen reader that text.
#include "../window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace window_test;

namespace {

/// Runs xdotool while the event loop goes on; true when it exited 0.
bool xdotool(const QStringList& args) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("xdotool"), args);
    if (!process.waitForStarted(5000)) return false;
    if (process.state() != QProcess::NotRunning) loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// xdotool steps: the pointer to `p`, then a pause for the window to follow.
QStringList pointerTo(QPoint p) {
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
            QStringLiteral("sleep"), QStringLiteral("0.1")};
}

struct Drag {
    const char* name;
    qsizetype from, to;  // the selection in "one two three"
    qsizetype dropAt;    // the character whose left edge the drop aims at (13: the end)
    bool copy;           // Ctrl held at the release
    const char* after;
};

const Drag kDrags[] = {
    {"MoveTheFirstWordToTheEnd", 0, 4, 13, false, "two threeone "},
    {"MoveTheLastWordToTheStart", 8, 13, 0, false, "threeone two "},
    {"CopyTheFirstWordToTheEnd", 0, 4, 13, true, "one two threeone "},
    {"CopyTheLastWordToTheStart", 8, 13, 0, true, "threeone two three"},
};

class MemoDragTest : public WindowTest, public testing::WithParamInterface<Drag> {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (run_under_x.sh)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/setup installs it)";
    }
    /// Where a drop before character `pos` falls, on the screen.
    QPoint dropPoint(qsizetype pos) {
        MemoView* memo = memoView();
        const qsizetype n = memo->toPlainText().size();
        const QRect cell = memo->rectAt(std::min(pos, n - 1));
        const QPoint inViewport = pos < n
                                      ? QPoint(cell.left() + 1, cell.center().y())
                                      : QPoint(cell.right() + 2 * cell.width(), cell.center().y());
        return memo->viewport()->mapToGlobal(inViewport);
    }
    /// Presses inside the selection, drags it to `to` and releases there.
    bool drag(qsizetype inside, QPoint to, bool copy) {
        MemoView* memo = memoView();
        const QPoint from = memo->viewport()->mapToGlobal(memo->rectAt(inside).center());
        QStringList steps = pointerTo(from);
        steps << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
              << QStringLiteral("0.1");
        // Past the distance that starts a drag, then to the drop.
        for (int dx : {4, 8, 16, 24}) steps << pointerTo(from + QPoint(dx, 3));
        if (copy) steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
        steps << pointerTo(to + QPoint(1, 0)) << pointerTo(to);
        steps << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("sleep")
              << QStringLiteral("0.2");
        if (copy) steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
        return xdotool(steps);
    }
    QString shownInMemo() {
        QString s = memoView()->document()->toPlainText();
        s.replace(QChar::ParagraphSeparator, u'\n');
        return s;
    }
    QString readerHears() {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(memoView())->textInterface();
        return text->text(0, text->characterCount());
    }
    QString copied() {
        fe.copyMessage();
        return QGuiApplication::clipboard()->text();
    }
};

}  // namespace

TEST_P(MemoDragTest, TheMemoHoldsWhatItShows) {
    const Drag& d = GetParam();
    const QString before = QStringLiteral("one two three"), after = QString::fromUtf8(d.after);
    MemoView* memo = memoView();
    memo->setPlainText(before);
    memo->setCursorPosition(d.from);
    memo->setCursorPosition(d.to, true);
    ASSERT_TRUE(drag(d.from + 1, dropPoint(d.dropAt), d.copy)) << "xdotool";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownInMemo() != before; }, 5000))
        << "the drop never arrived";
    EXPECT_EQ(shownInMemo(), after);
    EXPECT_EQ(memo->toPlainText(), after);
    EXPECT_EQ(readerHears(), after);
    EXPECT_EQ(copied(), after);

    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownInMemo(), before);
    EXPECT_EQ(memo->toPlainText(), before);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownInMemo(), after);
    EXPECT_EQ(memo->toPlainText(), after);

    // What Encrypt takes is what was shown: Decrypt gives it back.
    initializeKeys(QStringLiteral("2"));
    click(Control::Algo1);
    click(Control::Cipher);
    waitIdle();
    ASSERT_TRUE(isUpperHex(shown(Control::Message)));
    click(Control::Plain);
    waitIdle();
    EXPECT_EQ(shown(Control::Message), after);
}

INSTANTIATE_TEST_SUITE_P(WithTheMouse, MemoDragTest, testing::ValuesIn(kDrags),
                         [](const testing::TestParamInfo<Drag>& drag) {
                             return std::string(drag.param.name);
                         });
