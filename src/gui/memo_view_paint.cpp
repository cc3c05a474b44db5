// The memo view's painting: its frame, and the editor's own or only the
// visible rows of the grid, a row of ASCII cell by cell.
#include "gui/memo_view.h"

#include <QGlyphRun>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace tessarn::gui {

void MemoView::paintFrame() {
    // Styles frame a focused scroll area faintly or not at all; the memo
    // shows its focus as the window's single-line fields do, in the frame
    // the style draws for them. The frame lies outside the viewport, so that
    // scrolling never moves pieces of it, and the focus repaints it whole.
    QPainter p(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    if (m_readOnly) option.state |= QStyle::State_ReadOnly;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &p, this);
}

void MemoView::paintEvent(QPaintEvent* e) {
    if (m_mode == Mode::Editor)
        QPlainTextEdit::paintEvent(e);
    else
        paintGrid();
}

void MemoView::paintGrid() {
    QPainter p(viewport());
    p.setFont(font());
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const qsizetype first = firstVisibleRow();
    const qsizetype last = std::min<qsizetype>(m_layout.rowCount(), first + visibleRows() + 1);
    for (qsizetype row = first; row < last; ++row)
        drawRow(p, row, kMargin + static_cast<int>(row - first) * m_rowHeight, group);
    if (!m_preedit.isEmpty()) drawPreedit(p, group);
    if (hasFocus() && isEnabled() && m_cursorOn && m_preedit.isEmpty()) {
        const QRect r = cursorRect();
        p.fillRect(r.x(), r.y(), 1, r.height(), palette().color(group, QPalette::Text));
    }
}

void MemoView::drawRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group) {
    // Controls show as their pictures on a cell of their own colour, so that
    // a U+0000 (which ends the text the ciphers see) cannot pass unseen.
    QColor mark = palette().color(group, QPalette::Link);
    mark.setAlpha(70);
    if (drawShapedRow(p, row, y, group, mark)) return;
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    const qsizetype selFrom = std::min(m_anchor, m_cursor), selTo = std::max(m_anchor, m_cursor);
    const qsizetype a = std::clamp(selFrom, start, end), b = std::clamp(selTo, start, end);
    const int baseline = y + m_ascent;
    const auto x = [&](qsizetype pos) {
        return kMargin + static_cast<qreal>(pos - start) * m_cell;
    };
    // A selected line break shows as one selected cell after the row's text.
    const bool breakSelected =
        end < m_text.size() && m_text.at(end) == u'\n' && selFrom <= end && selTo > end;
    if (b > a || breakSelected) {
        const qreal right = breakSelected ? x(end) + m_cell : x(b);
        p.fillRect(QRectF(x(a), y, right - x(a), m_rowHeight),
                   palette().color(group, QPalette::Highlight));
    }
    const QColor text = palette().color(group, QPalette::Text);
    const QColor selected = palette().color(group, QPalette::HighlightedText);
    drawCells(p, start, a, x(start), baseline, text, mark);
    drawCells(p, b, end, x(b), baseline, text, mark);
    drawCells(p, a, b, x(a), baseline, selected, mark);
}

void MemoView::drawCells(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline,
                         const QColor& text, const QColor& markBack) {
    // A row of ASCII (any other is shaped, see drawShapedRow). Runs of the
    // glyphs placed in cells go out in one call; a control is drawn marked,
    // and a character the face has no fitting glyph for in its own cell.
    p.setPen(text);
    const auto inRun = [this](QChar c) {
        return c.unicode() >= kFirstAscii && c.unicode() <= kLastAscii &&
               m_ascii[c.unicode() - kFirstAscii].index != 0;
    };
    qsizetype i = from;
    while (i < to) {
        qsizetype j = i;
        while (j < to && inRun(m_text.at(j))) ++j;
        if (j > i) {
            drawAscii(p, i, j, x + static_cast<qreal>(i - from) * m_cell, baseline);
            i = j;
            continue;
        }
        const char16_t c = m_text.at(i).unicode();
        const qreal cellX = x + static_cast<qreal>(i - from) * m_cell;
        if (const char16_t symbol = markedSymbol(c))
            drawMark(p, QRectF(cellX, baseline - m_ascent, m_cell, m_rowHeight), c, symbol,
                     markBack);
        else if (c >= 0x20)
            drawInCell(p, cellX, baseline, QString(QChar(c)));
        ++i;
    }
}

void MemoView::placeAsciiGlyphs() {
    // The glyphs of printable ASCII that fit a cell, centred in it.
    m_rawFont = QRawFont::fromFont(font());
    for (char16_t c = kFirstAscii; c <= kLastAscii; ++c) {
        AsciiGlyph& glyph = m_ascii[c - kFirstAscii];
        glyph = {};
        if (!m_rawFont.isValid()) continue;
        const QList<quint32> index = m_rawFont.glyphIndexesForString(QString(QChar(c)));
        if (index.size() != 1 || index[0] == 0) continue;
        const qreal advance = m_rawFont.advancesForGlyphIndexes(index).value(0).x();
        if (advance <= m_cell * 1.05)
            glyph = {index[0], std::max<qreal>(0, (m_cell - advance) / 2)};
    }
}

void MemoView::drawAscii(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline) {
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(to - from);
    positions.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const AsciiGlyph& glyph = m_ascii[m_text.at(i).unicode() - kFirstAscii];
        indexes.append(glyph.index);
        positions.append(QPointF(x + static_cast<qreal>(i - from) * m_cell + glyph.offset, 0));
    }
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(0, baseline), run);
}

void MemoView::drawInCell(QPainter& p, qreal x, int baseline, const QString& glyph) {
    // A glyph wider than the cell (from a fallback face, a wide letter of a
    // proportional face) is narrowed to it, so that it neither overlaps its
    // neighbours nor shifts them; a narrower one is centred in it.
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(glyph);
    if (advance <= m_cell * 1.05) {
        p.drawText(QPointF(x + std::max<qreal>(0, (m_cell - advance) / 2), baseline), glyph);
        return;
    }
    p.save();
    p.translate(x, baseline);
    p.scale(m_cell / advance, 1);
    p.drawText(QPointF(0, 0), glyph);
    p.restore();
}

void MemoView::drawMark(QPainter& p, const QRectF& cell, char16_t c, char16_t symbol,
                        const QColor& back) {
    // The control's picture where the memo's face has one; otherwise its
    // code in two small hex digits, one over the other, as for a glyph that
    // is missing. Either way on a cell of its own colour.
    p.fillRect(cell, back);
    if (QFontMetricsF(font()).inFontUcs4(symbol)) {
        p.drawText(QPointF(cell.left(), cell.top() + m_ascent), QString(QChar(symbol)));
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    QFont small = font();
    small.setPixelSize(std::max(5, m_rowHeight * 45 / 100));
    p.setFont(small);
    const QRectF top(cell.left(), cell.top(), cell.width(), cell.height() / 2);
    p.drawText(top, Qt::AlignCenter, QString(QChar(kHex[(c >> 4) & 0xF])));
    p.drawText(top.translated(0, cell.height() / 2), Qt::AlignCenter,
               QString(QChar(kHex[c & 0xF])));
    p.setFont(font());
}

void MemoView::drawPreedit(QPainter& p, QPalette::ColorGroup group) {
    // An input method's text in the making: at the cursor, over the cells
    // that follow, underlined, on the window's background.
    const QRect at = cursorRect();
    const QFontMetricsF fm(font());
    const qreal width = fm.horizontalAdvance(m_preedit) + 2;
    const QRectF box(at.x(), at.y(), width, m_rowHeight);
    p.fillRect(box, palette().color(group, QPalette::Base));
    p.setPen(palette().color(group, QPalette::Text));
    p.drawText(QPointF(at.x() + 1, at.y() + m_ascent), m_preedit);
    p.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
}

}  // namespace tessarn::gui
