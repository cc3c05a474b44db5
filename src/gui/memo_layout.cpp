#include "gui/memo_layout.h"

#include <algorithm>

namespace tessarn::gui {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool isMark(QChar c) {
    return c.isMark();
}

}  // namespace

void MemoLayout::setColumns(int columns) {
    m_columns = std::max(2, columns);
}

qsizetype MemoLayout::nextRowStart(QStringView text, qsizetype start) const {
    const qsizetype n = text.size();
    // A line break within the row's cells, or right after them, ends the row.
    const qsizetype window = std::min<qsizetype>(n - start, m_columns + 1);
    const qsizetype newline = text.mid(start, window).indexOf(u'\n');
    if (newline >= 0) return start + newline + 1;
    if (start + m_columns >= n) return -1;
    // Full row: break after the last blank, so the word that follows starts
    // the next row; a blank in the first cell alone would leave a row of one.
    for (qsizetype i = start + m_columns - 1; i > start; --i)
        if (isBlank(text[i])) return i + 1;
    qsizetype next = start + m_columns;
    if (text[next - 1].isHighSurrogate() && text[next].isLowSurrogate()) --next;
    // Combining marks stay on the row of their letter (unless the row is
    // nothing but marks).
    qsizetype keep = next;
    while (keep > start + 1 && isMark(text[keep])) --keep;
    if (keep > start + 1 || !isMark(text[keep])) next = keep;
    return next;
}

void MemoLayout::reset(QStringView text) {
    m_starts.clear();
    m_starts.reserve(static_cast<std::size_t>(text.size() / m_columns + 1));
    m_starts.push_back(0);
    for (qsizetype s = nextRowStart(text, 0); s >= 0; s = nextRowStart(text, s))
        m_starts.push_back(s);
}

void MemoLayout::edited(QStringView text, qsizetype pos, qsizetype removed, qsizetype inserted) {
    const qsizetype delta = inserted - removed;
    // The row before the edit may take a word that now fits; rows before it
    // cannot change, since none of them looks past its own next row's start.
    auto first = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    const std::size_t keep = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(1, std::distance(m_starts.begin(), first) - 1));
    // Old rows that start behind the removed range survive, moved by delta,
    // from the first one the new flow meets.
    auto old = std::lower_bound(m_starts.begin(), m_starts.end(), pos + removed);
    std::vector<qsizetype> fresh;
    qsizetype s = m_starts[keep - 1];
    std::size_t rejoin = m_starts.size();
    while ((s = nextRowStart(text, s)) >= 0) {
        if (s >= pos + inserted) {
            while (old != m_starts.end() && *old + delta < s) ++old;
            if (old != m_starts.end() && *old + delta == s) {
                rejoin = static_cast<std::size_t>(std::distance(m_starts.begin(), old));
                break;
            }
        }
        fresh.push_back(s);
    }
    std::vector<qsizetype> tail(m_starts.begin() + static_cast<std::ptrdiff_t>(rejoin),
                                m_starts.end());
    for (qsizetype& t : tail) t += delta;
    m_starts.resize(keep);
    m_starts.insert(m_starts.end(), fresh.begin(), fresh.end());
    m_starts.insert(m_starts.end(), tail.begin(), tail.end());
}

qsizetype MemoLayout::rowEnd(QStringView text, qsizetype row) const {
    if (row + 1 >= rowCount()) return text.size();
    const qsizetype next = rowStart(row + 1);
    return text[next - 1] == u'\n' ? next - 1 : next;
}

bool MemoLayout::wrapsIntoNext(QStringView text, qsizetype row) const {
    return row + 1 < rowCount() && text[rowStart(row + 1) - 1] != u'\n';
}

qsizetype MemoLayout::rowOf(QStringView text, qsizetype pos, bool atRowEnd) const {
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    qsizetype row = std::distance(m_starts.begin(), it) - 1;
    if (atRowEnd && row > 0 && rowStart(row) == pos && wrapsIntoNext(text, row - 1)) --row;
    return row;
}

}  // namespace tessarn::gui
