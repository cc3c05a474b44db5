#include "gui/memo_layout.h"

#include <algorithm>
#include <iterator>

namespace tessarn::gui {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

struct Range {
    char32_t first, last;
};

// Wide and full-width East Asian characters (and the emoji shown as such),
// by the blocks they fill.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x2329, 0x232A},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

}  // namespace

int MemoLayout::cells(char32_t c) {
    if (c < 0x300) return 1;
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return 0;
        default:
            break;
    }
    const auto wide = std::upper_bound(std::begin(kWide), std::end(kWide), c,
                                       [](char32_t u, const Range& r) { return u < r.first; });
    return wide != std::begin(kWide) && c <= std::prev(wide)->last ? 2 : 1;
}

void MemoLayout::setColumns(int columns) {
    m_columns = std::max(2, columns);
}

qsizetype MemoLayout::nextRowStart(QStringView text, qsizetype start) const {
    const qsizetype n = text.size();
    const char16_t* d = text.utf16();
    // Below U+0300 every character takes one cell: a row of such characters
    // (a hex line's) is found by a search for the line break and a check of
    // the largest code unit, both over the row's cells at once.
    const qsizetype window = std::min<qsizetype>(n - start, m_columns + 1);
    const qsizetype newline = text.mid(start, window).indexOf(u'\n');
    const qsizetype plainEnd = newline >= 0 ? start + newline : std::min(n, start + m_columns);
    char16_t largest = 0;
    qsizetype k = start;
    for (; k + 16 <= plainEnd; k += 16)  // blocks of a fixed size go in vector steps
        for (int j = 0; j < 16; ++j) largest = std::max(largest, d[k + j]);
    for (; k < plainEnd; ++k) largest = std::max(largest, d[k]);
    const bool plain = largest < 0x300;
    if (plain && newline >= 0) return plainEnd + 1;
    qsizetype i = plain ? plainEnd : start;
    qsizetype used = i - start;
    // Then character by character. Characters of no cell stay on the row of
    // the one they are drawn on, but a row holds at most a few times its
    // cells in code units, whatever the text.
    const qsizetype maxUnits = 4 * static_cast<qsizetype>(m_columns);
    while (i < n) {
        if (d[i] == u'\n') return i + 1;
        char32_t c = d[i];
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            c = QChar::surrogateToUcs4(d[i], d[i + 1]);
            units = 2;
        }
        const int width = cells(c);
        if (i > start && (used + width > m_columns || i + units - start > maxUnits)) break;
        used += width;
        i += units;
    }
    if (i >= n) return -1;
    // Full row: break after the last blank, so the word that follows starts
    // the next row; a blank in the first cell alone would leave a row of one.
    for (qsizetype b = i - 1; b > start; --b)
        if (isBlank(d[b])) return b + 1;
    return i;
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
    // The row before the edit may take a word that now fits, and the one
    // before it looks at the first character of the next (a surrogate pair
    // made whole, a mark that joins it); rows before those cannot change.
    auto first = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    const std::size_t keep = static_cast<std::size_t>(
        std::max<std::ptrdiff_t>(1, std::distance(m_starts.begin(), first) - 2));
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
