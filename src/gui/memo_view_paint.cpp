// The memo view's painting: only the visible rows, cell by cell on the grid.
#include "gui/memo_view.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tessarn::gui {

// ---------------------------------------------------------------------------
// Painting

void MemoView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const qsizetype first = firstVisibleRow();
    const qsizetype last = std::min<qsizetype>(m_layout.rowCount(), first + visibleRows() + 1);
    for (qsizetype row = first; row < last; ++row)
        drawRow(p, row, kMargin + static_cast<int>(row - first) * m_rowHeight, group);
    if (hasFocus() && isEnabled() && m_cursorOn) {
        const QRect r = cursorRect();
        p.fillRect(r.x(), r.y(), 1, r.height(), palette().color(group, QPalette::Text));
    }
    if (hasFocus()) {
        // Styles frame a focused scroll area faintly or not at all; the memo
        // shows its focus as plainly as the single-line fields do.
        QColor frame = palette().color(group, QPalette::Highlight);
        frame.setAlpha(200);
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void MemoView::drawRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group) {
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    const qsizetype selFrom = std::min(m_anchor, m_cursor), selTo = std::max(m_anchor, m_cursor);
    const qsizetype a = std::clamp(selFrom, start, end), b = std::clamp(selTo, start, end);
    const int baseline = y + m_ascent;
    const auto x = [&](qsizetype pos) {
        return kMargin + static_cast<qreal>(pos - start) * m_cell;
    };
    // A selected line break shows as one selected cell after the row's text.
    const bool breakSelected =
        end < m_text.size() && m_text[end] == u'\n' && selFrom <= end && selTo > end;
    if (b > a || breakSelected) {
        const qreal right = breakSelected ? x(end) + m_cell : x(b);
        p.fillRect(QRectF(x(a), y, right - x(a), m_rowHeight),
                   palette().color(group, QPalette::Highlight));
    }
    p.setPen(palette().color(group, QPalette::Text));
    drawCells(p, start, a, x(start), baseline);
    drawCells(p, b, end, x(b), baseline);
    p.setPen(palette().color(group, QPalette::HighlightedText));
    drawCells(p, a, b, x(a), baseline);
}

void MemoView::drawCells(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline) {
    // Runs of plain ASCII go out in one call (the monospace advance is the
    // cell); any other character is placed in its own cell, so a fallback
    // glyph of another width cannot shift the cells after it.
    qsizetype i = from;
    while (i < to) {
        qsizetype j = i;
        while (j < to && m_text[j].unicode() >= 0x20 && m_text[j].unicode() < 0x7F) ++j;
        if (j > i) {
            p.drawText(QPointF(x + static_cast<qreal>(i - from) * m_cell, baseline),
                       QString::fromRawData(m_text.constData() + i, j - i));
            i = j;
            continue;
        }
        const QChar c = m_text[i];
        const qsizetype units =
            c.isHighSurrogate() && i + 1 < to && m_text[i + 1].isLowSurrogate() ? 2 : 1;
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F &&
            !(c.unicode() >= 0x80 && c.unicode() < 0xA0))
            p.drawText(QPointF(x + static_cast<qreal>(i - from) * m_cell, baseline),
                       QString::fromRawData(m_text.constData() + i, units));
        i += units;
    }
}

}  // namespace tessarn::gui
