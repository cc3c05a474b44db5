// The memo's grid draws every script as the editor does: each visible row
// beyond ASCII is shaped and ordered as one line, and the caret, the mouse
// and the selection follow what is drawn.
#include "gui/memo_layout.h"
#include "gui/memo_view.h"
#include "memo_pixels.h"
#include "qstring_printer.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodQueryEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <vector>

using tessarn::gui::MemoLayout;
using tessarn::gui::MemoView;

namespace {

/// What a painter is asked to draw as text: each run with its direction.
struct TextRun {
    QString text;
    bool rightToLeft;
};

// Paints nothing and keeps what QPainter hands over as text. AllFeatures tells QPainter that
// nothing needs emulating for this engine, and of the draw calls only drawTextItem leaves a trace.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTextItem(const QPointF&, const QTextItem& item) override {
        // The text comes in the order it is stored, not mirrored, so an Arabic run compares equal
        // to its source string; its direction is known only from the flag.
        runs.push_back({item.text(), (item.renderFlags() & QTextItem::RightToLeft) != 0});
    }
    Type type() const override { return User; }

    // Grows with every text item and is never cleared, so one recording needs a fresh engine.
    std::vector<TextRun> runs;
};

// A device of a given size whose painter ends in a TextRecorder: a widget rendered onto it leaves
// its text runs instead of pixels.
class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<TextRun>& runs() const { return m_engine.runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_size.width();
            case PdmHeight:
                return m_size.height();
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // Qt reads fractional pixel ratios from this metric as a scaled integer, so the
                // plain scale stands for 1.0 and must agree with the ratio above.
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const by Qt's interface yet must hand out an engine that
    // can be changed.
    mutable TextRecorder m_engine;
};

/// The caret positions of `text` shaped as one line, as the editor would.
struct Shaped {
    explicit Shaped(const QString& text, const QFont& font) : layout(text, font) {
        // Without AlignAbsolute, Qt would take "left" as the leading side and push a right-to-left
        // text to the far end of the very wide line.
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::NoWrap);
        // The first strongly directional character decides: "ab" before Arabic makes a
        // left-to-right line, Arabic before digits a right-to-left one.
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Far wider than any text used here, so the whole text stays on the one line that x() asks
        // for.
        line.setLineWidth(10'000);
        layout.endLayout();
    }
    qreal x(qsizetype pos) const { return layout.lineAt(0).cursorToX(static_cast<int>(pos)); }
    QTextLayout layout;
};

class MemoScripts : public testing::Test {
protected:
    MemoScripts() {
        // Short texts like these would otherwise open in the editor; this keeps every test here on
        // the grid.
        memo.setGridOnly(true);
        memo.resize(320, 140);
        memo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&memo));
        memo.activateWindow();
        memo.setFocus();
    }
    /// The caret's place in the viewport with the cursor at `pos`.
    qreal caretX(qsizetype pos) {
        // Measuring moves the memo's real cursor, so a test must measure first and set its cursor
        // or selection afterwards.
        memo.setCursorPosition(pos);
        QInputMethodQueryEvent e(Qt::ImCursorRectangle);
        QApplication::sendEvent(&memo, &e);
        // The rectangle is answered in the memo's own coordinates; taking off the viewport's x
        // gives those that mouse events and grabbed images use.
        return e.value(Qt::ImCursorRectangle).toRectF().x() - memo.viewport()->x();
    }
    /// The middle of the memo's first row, in viewport coordinates.
    int rowMiddle() const { return 3 + memo.fontMetrics().height() / 2; }
    // Renders the viewport onto a new device and returns its runs in painting order. Blank runs
    // are dropped and the others trimmed, so it does not matter which run carries the spaces where
    // the direction changes.
    std::vector<TextRun> drawnRuns() {
        RecordingDevice device(memo.viewport()->size());
        memo.viewport()->render(&device);
        std::vector<TextRun> runs;
        for (const TextRun& run : device.runs())
            if (!run.text.trimmed().isEmpty())
                runs.push_back({run.text.trimmed(), run.rightToLeft});
        return runs;
    }

    MemoView memo;
};

struct ScriptCase {
    const char* name;
    // Ends at the first U+0000, since it is read without a length; a text containing that
    // character needs an explicit size.
    const char16_t* text;
};

const ScriptCase kScripts[] = {
    {"Arabic word", u"\u0633\u0644\u0627\u0645"},
    {"Hebrew word", u"\u05E9\u05DC\u05D5\u05DD"},
    {"Chinese", u"\u4E2D\u6587\u5B57"},
    {"accented Latin", u"cafe\u0301 d\u0323\u0307o"},
    {"both directions", u"ab \u0633\u0644\u0627\u0645 cd"},
    {"Arabic with digits", u"\u0633\u0644\u0627\u0645 123 \u0627"},
};

TEST_F(MemoScripts, CaretPlacesAreThoseOfTheShapedLine) {
    for (const ScriptCase& c : kScripts) {
        const QString text = QString::fromUtf16(c.text);
        memo.setPlainText(text);
        const Shaped shaped(text, memo.font());
        // The row may start anywhere in the viewport, but the distance between memo and reference
        // must then be the same at every position, to within a pixel.
        const qreal offset = caretX(0) - shaped.x(0);
        for (qsizetype pos = 1; pos <= text.size(); ++pos) {
            // Skips places inside a cluster, such as position 4 in the accented Latin text,
            // between the "e" and its accent, where no caret can stand.
            if (!shaped.layout.isValidCursorPosition(static_cast<int>(pos))) continue;
            EXPECT_NEAR(caretX(pos) - shaped.x(pos), offset, 1.0) << c.name << " at " << pos;
        }
        EXPECT_EQ(memo.toPlainText(), text) << c.name;
    }
}

TEST_F(MemoScripts, RightToLeftRunsAreDrawnWholeAndRightToLeft) {
    const struct {
        const char* name;
        const char16_t* text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"Arabic",
         u"\u0633\u0644\u0627\u0645",
         {{QString::fromUtf16(u"\u0633\u0644\u0627\u0645"), true}}},
        {"Hebrew",
         u"\u05E9\u05DC\u05D5\u05DD",
         {{QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD"), true}}},
        {"Arabic in Latin",
         u"ab \u0633\u0644\u0627\u0645 cd",
         {{QStringLiteral("ab"), false},
          {QString::fromUtf16(u"\u0633\u0644\u0627\u0645"), true},
          {QStringLiteral("cd"), false}}},
    };
    for (const auto& c : cases) {
        memo.setPlainText(QString::fromUtf16(c.text));
        const std::vector<TextRun> runs = drawnRuns();
        // Stops here on a mismatch, as the loop indexes both lists. A word drawn letter by letter
        // would give four runs instead of one.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.name << " run " << i;
            EXPECT_EQ(runs[i].rightToLeft, c.runs[i].rightToLeft) << c.name << " run " << i;
        }
    }
    // A right-to-left paragraph ends at the row's right edge, as in the editor.
    memo.setPlainText(QString::fromUtf16(u"\u0633\u0644\u0627\u0645"));
    EXPECT_GT(caretX(0), memo.viewport()->width() * 3 / 4);
    EXPECT_LT(caretX(4), caretX(0));
}

TEST_F(MemoScripts, WideCharactersTakeTheirWidthAndMarksNone) {
    // horizontalAdvance gives whole pixels; measuring a hundred digits keeps the fraction. If they
    // took 843 pixels, a cell would be 8.43, not 8.
    const qreal cell = memo.fontMetrics().horizontalAdvance(QString(100, u'0')) / 100.0;
    memo.setPlainText(QString::fromUtf16(u"\u4E2D\u6587\u5B57"));
    for (qsizetype pos = 0; pos < 3; ++pos)
        EXPECT_GE(caretX(pos + 1) - caretX(pos), 1.5 * cell) << "Chinese character " << pos;
    // A combining mark sits on its letter: the caret after both stands
    // where it would stand after the letter alone.
    memo.setPlainText(QString::fromUtf16(u"cafe\u0301x"));
    // Position 5 is after c, a, f, e and the accent; it is compared with position 4 of the plain
    // word, just after its "e".
    const qreal withMark = caretX(5);
    memo.setPlainText(QStringLiteral("cafex"));
    EXPECT_NEAR(withMark, caretX(4), 1.0);
}

TEST_F(MemoScripts, ClicksAndRowMovesFollowTheShapedLine) {
    // Rows of one direction each, so that no two caret places coincide.
    const QString arabic = QString::fromUtf16(u"\u0643\u062A\u0627\u0628");
    const QString chinese = QString::fromUtf16(u"\u4E2D\u6587\u5B57");
    memo.setPlainText(arabic + u'\n' + chinese + QStringLiteral("\nabcdefghijklmnopqrstuvwxyz"));
    const int rowHeight = memo.fontMetrics().height();
    const struct {
        QString text;
        qsizetype start;
    } rows[] = {{arabic, 0}, {chinese, arabic.size() + 1}};
    for (int row = 0; row < 2; ++row) {
        const auto& [text, start] = rows[row];
        std::vector<qreal> places;
        // Collected before any click, because caretX moves the cursor that the clicks are checked
        // by.
        for (qsizetype pos = 0; pos <= text.size(); ++pos) places.push_back(caretX(start + pos));
        for (qsizetype pos = 0; pos <= text.size(); ++pos) {
            // Parks the cursor off the row under test, so a click that does nothing cannot pass: 5
            // is in the Chinese row while the Arabic one (0 to 4) is clicked, and 4 is in the
            // Arabic row while the Chinese one (5 to 8) is.
            memo.setCursorPosition(text.size() + 1);
            const QPoint at(qRound(places[static_cast<std::size_t>(pos)]),
                            rowMiddle() + row * rowHeight);
            QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
            EXPECT_EQ(memo.cursorPosition(), start + pos) << "row " << row << ", x " << at.x();
        }
        // A drag over the first two characters selects them, whatever way they run.
        const QPoint from(qRound(places[0]), rowMiddle() + row * rowHeight);
        // Lies to the left of the start in the Arabic row and to the right in the Chinese one; the
        // selected text is the first two characters either way.
        const QPoint to(qRound(places[2]), from.y());
        QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(memo.viewport(), to);
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        EXPECT_EQ(memo.selectedText(), text.left(2)) << "row " << row;
    }
    // Down from between two wide characters keeps that place on the screen.
    const qsizetype between = arabic.size() + 2;
    // Also puts the cursor at 6, between the first two Chinese characters, where the Down key sets
    // out from.
    const qreal above = caretX(between);
    QTest::keyClick(&memo, Qt::Key_Down);
    const qsizetype below = memo.cursorPosition();
    // 6 + 3 = 9 is the start of the Latin row, so a move that merely went to the row's beginning
    // fails too.
    EXPECT_GT(below, between + chinese.size());
    const qreal cell = memo.fontMetrics().horizontalAdvance(QString(100, u'0')) / 100.0;
    // The nearest caret place among one-cell letters is at most half a cell away; the extra pixel
    // allows for rounding.
    EXPECT_NEAR(caretX(below), above, cell / 2 + 1);
}

TEST_F(MemoScripts, TheSelectionIsDrawnWhereItsCharactersAre) {
    const QString word = QString::fromUtf16(u"\u0643\u062A\u0627\u0628");
    const QString text = word + u' ' + word;
    memo.setPlainText(text);
    // Must come before the selection is made, as caretX would move the cursor out of it.
    const qreal start = caretX(0), end = caretX(4);  // the first word, at the right
    memo.setCursorPosition(0);
    memo.setCursorPosition(4, true);
    memo.clearFocus();
    const QImage image = memo.viewport()->grab().toImage();
    // The focus was cleared above, so the selection is looked for in the palette's inactive
    // colour.
    const QColor highlight = memo.palette().color(QPalette::Inactive, QPalette::Highlight);
    const qreal left = std::min(start, end), right = std::max(start, end);
    int inside = 0, outside = 0;
    const int y = 4;  // above the glyphs, inside the row
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != highlight) continue;
        // Picks the counter to raise; a pixel of slack on either side covers caret places that are
        // not whole numbers.
        ++(x >= left - 1 && x <= right + 1 ? inside : outside);
    }
    EXPECT_GT(inside, (right - left) * 3 / 4);
    // A highlight laid out as if the row ran from the left would land under the second word and be
    // counted here.
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(memo.selectedText(), word);
}

TEST_F(MemoScripts, AControlOnAShapedRowShowsMarkedAndStaysInTheText) {
    // The explicit length keeps the U+0000 at index 2 and the two letters after it.
    const QString text = QString::fromUtf16(u"\u0633\u0644\u0000\u0627\u0645", 5);
    memo.setPlainText(text);
    const tessarn::test::CellPixels drawn = tessarn::test::cellPixels(memo, 2);
    ASSERT_GT(drawn.cell.width(), 2);
    // More than half the cell must differ from the base colour, which takes a filled background
    // and not just the strokes of a symbol.
    EXPECT_GT(drawn.marked, drawn.cell.width() * drawn.cell.height() / 2);
    memo.selectAll();
    memo.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(memo.toPlainText(), text);
}

// Takes whole code points, so characters beyond the BMP count once, as two cells. U+302A is a mark
// of no width although it sits close to wide characters such as U+3000.
TEST(MemoLayoutCells, CharactersTakeTheirCells) {
    const struct {
        char32_t c;
        int cells;
    } cases[] = {
        {U'a', 1},   {0x00E9, 1}, {0x0627, 1}, {0x05D0, 1},  {0x4E2D, 2},
        {0xAC00, 2}, {0xFF21, 2}, {0x3000, 2}, {0x1F600, 2}, {0x20000, 2},
        {0x0301, 0}, {0x0651, 0}, {0x200D, 0}, {0x200F, 0},  {0x302A, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoLayout::cells(c.c), c.cells) << std::hex << static_cast<unsigned>(c.c);
}

}  // namespace
