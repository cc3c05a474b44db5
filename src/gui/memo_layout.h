// Where the memo's text breaks into screen rows. The memo draws its text on a
// grid of cells: a character takes one cell, a wide East Asian one two, and a
// combining mark, a joiner or the second half of a surrogate pair none (see
// cells). A row is just a range of the text: it ends after a line break,
// after the last blank that lets the next word start a fresh row, or after
// `columns` cells when a word (a hex line) is longer than a row. Breaking greedily this way makes
// each row depend only on where it starts, which is what lets an edit re-flow only the rows it
// touches and lets a 16 M character line be laid out in one linear pass.
#pragma once

#include <QStringView>

#include <vector>

namespace tessarn::gui {

class MemoLayout {
public:
    /// Cells per row; at least 2, so a surrogate pair always fits.
    void setColumns(int columns);
    int columns() const { return m_columns; }
    /// The cells a character takes: 2 for a wide or full-width East Asian
    /// one, 0 for one drawn on its neighbour (a combining mark, a format
    /// character), 1 for any other.
    static int cells(char32_t c);

    /// Lays out the whole text.
    void reset(QStringView text);
    /// Re-flows after `removed` code units at `pos` were replaced by
    /// `inserted` ones; `text` is the new text.
    void edited(QStringView text, qsizetype pos, qsizetype removed, qsizetype inserted);

    qsizetype rowCount() const { return static_cast<qsizetype>(m_starts.size()); }
    qsizetype rowStart(qsizetype row) const { return m_starts[static_cast<std::size_t>(row)]; }
    /// End of the row's cells: before the line break that ends it, if any.
    qsizetype rowEnd(QStringView text, qsizetype row) const;
    /// True when the row ends because it is full, not at a line break or the end.
    bool wrapsIntoNext(QStringView text, qsizetype row) const;
    /// The row that shows position `pos`. A position where a row wraps is the
    /// start of the next row, or the end of this one when `atRowEnd`.
    qsizetype rowOf(QStringView text, qsizetype pos, bool atRowEnd = false) const;

    /// Start of the row that follows the row starting at `start`; -1 when
    /// that row is the last one.
    qsizetype nextRowStart(QStringView text, qsizetype start) const;

private:
    int m_columns = 80;
    std::vector<qsizetype> m_starts{0};
};

}  // namespace tessarn::gui
