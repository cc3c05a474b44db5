// The grid's rows as drawn. A row of ASCII keeps one cell per character; any
// other row is shaped and ordered as one line of its own (Arabic and Hebrew
// joined and right to left, wide characters at their width, marks on their
// letters), in the direction of its paragraph, and narrowed where it would
// be wider than the row. The caret, the selection and the mouse follow the
// line as drawn.
#include "gui/memo_view.h"

#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace tessarn::gui {

namespace {

// How far back a row looks for the start of its paragraph, whose first
// strong character sets the direction of all of its rows.
constexpr qsizetype kParagraphLookBack = 64 * 1024;
// More shaped rows than a screen shows are dropped all together.
constexpr std::size_t kMaxShapedRows = 512;

bool isAscii(QStringView row) {
    return std::all_of(row.begin(), row.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

MemoView::ShapedRow::~ShapedRow() {
    layout.clearLayout();
    layout.setText(QString());  // the last holder of the copy is the row
    wipe(text);
}

void MemoView::forgetShapes() const {
    m_shaped.clear();
}

const MemoView::ShapedRow* MemoView::shapedRow(qsizetype row) const {
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    const QStringView cells = QStringView(m_text).mid(start, end - start);
    if (isAscii(cells)) return nullptr;
    if (const auto found = m_shaped.find(start); found != m_shaped.end())
        return found->second.get();
    if (m_shaped.size() >= kMaxShapedRows) forgetShapes();

    auto shaped = std::make_unique<ShapedRow>();
    // Controls show as their pictures, a tab as one blank cell, as on a row
    // of ASCII; every character keeps its place in the text.
    shaped->text = cells.toString();
    for (QChar& c : shaped->text) {
        if (const char16_t symbol = markedSymbol(c.unicode()))
            c = QChar(symbol);
        else if (c == u'\t')
            c = QChar(u' ');
    }
    const qsizetype from = std::max<qsizetype>(0, start - kParagraphLookBack);
    const qsizetype lineBreak = QStringView(m_text).mid(from, start - from).lastIndexOf(u'\n');
    const qsizetype paragraph = lineBreak >= 0 ? from + lineBreak + 1 : from;
    const bool rightToLeft = QStringView(m_text).mid(paragraph, end - paragraph).isRightToLeft();

    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    shaped->layout.setText(shaped->text);
    shaped->layout.setFont(font());
    shaped->layout.setTextOption(option);
    shaped->layout.setCacheEnabled(true);
    shaped->layout.beginLayout();
    QTextLine line = shaped->layout.createLine();
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, m_ascent - line.ascent()));
    shaped->layout.endLayout();

    const qreal rowWidth = m_layout.columns() * m_cell;
    const qreal natural = line.naturalTextWidth();
    shaped->scale = natural > rowWidth ? rowWidth / natural : 1;
    shaped->left = rightToLeft ? rowWidth - natural * shaped->scale : 0;
    return m_shaped.emplace(start, std::move(shaped)).first->second.get();
}

qreal MemoView::xAt(qsizetype row, qsizetype pos) const {
    const qsizetype start = m_layout.rowStart(row);
    if (const ShapedRow* shaped = shapedRow(row))
        return shaped->left +
               shaped->scale * shaped->layout.lineAt(0).cursorToX(static_cast<int>(pos - start));
    return static_cast<qreal>(pos - start) * m_cell;
}

qsizetype MemoView::positionInRow(qsizetype row, qreal x) const {
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    if (const ShapedRow* shaped = shapedRow(row)) {
        const int at = shaped->layout.lineAt(0).xToCursor((x - shaped->left) / shaped->scale,
                                                          QTextLine::CursorBetweenCharacters);
        return std::clamp<qsizetype>(start + at, start, end);
    }
    const qsizetype column = std::max<qsizetype>(0, qRound(x / m_cell));
    qsizetype pos = std::min(start + column, end);
    if (pos > start && pos < m_text.size() && m_text.at(pos).isLowSurrogate()) --pos;
    return pos;
}

bool MemoView::drawShapedRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group,
                             const QColor& mark) {
    const ShapedRow* shaped = shapedRow(row);
    if (!shaped) return false;
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    const qsizetype selFrom = std::min(m_anchor, m_cursor), selTo = std::max(m_anchor, m_cursor);
    const qsizetype a = std::clamp(selFrom, start, end), b = std::clamp(selTo, start, end);
    QList<QTextLayout::FormatRange> formats;
    for (qsizetype i = start; i < end; ++i) {
        if (!markedSymbol(m_text.at(i).unicode())) continue;
        QTextLayout::FormatRange range{static_cast<int>(i - start), 1, {}};
        range.format.setBackground(mark);
        formats.append(range);
    }
    if (b > a) {
        // Last, so that it wins over a control's mark.
        QTextLayout::FormatRange range{static_cast<int>(a - start), static_cast<int>(b - a), {}};
        range.format.setBackground(palette().color(group, QPalette::Highlight));
        range.format.setForeground(palette().color(group, QPalette::HighlightedText));
        formats.append(range);
    }
    const qreal rowWidth = m_layout.columns() * m_cell;
    p.save();
    p.setClipRect(QRectF(kMargin - m_cell, y, rowWidth + 2 * m_cell, m_rowHeight));
    // A selected line break shows as one selected cell after the line's end.
    if (end < m_text.size() && m_text.at(end) == u'\n' && selFrom <= end && selTo > end) {
        const bool rightToLeft = shaped->layout.textOption().textDirection() == Qt::RightToLeft;
        const qreal x = kMargin + xAt(row, end) - (rightToLeft ? m_cell : 0);
        p.fillRect(QRectF(x, y, m_cell, m_rowHeight), palette().color(group, QPalette::Highlight));
    }
    p.translate(kMargin + shaped->left, y);
    p.scale(shaped->scale, 1);
    p.setPen(palette().color(group, QPalette::Text));
    shaped->layout.draw(&p, QPointF(0, 0), formats);
    p.restore();
    return true;
}

}  // namespace tessarn::gui
