#include "gui/memo_view.h"

#include "crypto/secure.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tessarn::gui {

namespace {

// The number of edits record keeps before it drops the oldest; a run of joined typing counts as
// one.
constexpr std::size_t kUndoDepth = 100;

// Looks at a single code unit, so either half of a surrogate pair counts as a separator.
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// Text from other programs may end its lines with CR LF or CR; the memo's
// lines end with LF, and the window turns those into the message's CR LF.
// One pass: QString::replace of a pair moves the rest of the text for every
// batch of matches, which is slow on a big paste of short lines.
QString MemoView::withLineFeeds(const QString& s) {
    if (!s.contains(u'\r')) return s;
    // Each unit read writes at most one unit, so the input's size is room enough, and the unused
    // tail is cut off at the end.
    QString out(s.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A CR before an LF is dropped, as the LF itself is copied in the next round; a lone CR
        // becomes an LF. The six units a, CR, LF, b, CR, c come out as the five units a, LF, b,
        // LF, c.
        if (s[i] != u'\r')
            *to++ = s[i];
        else if (i + 1 >= s.size() || s[i + 1] != u'\n')
            *to++ = QChar(u'\n');
    }
    out.truncate(to - out.constData());
    return out;
}

MemoView::MemoView(QWidget* parent) : QPlainTextEdit(parent) {
    // The grid gives every ASCII character one cell; the monospace face of the
    // system fills its cells best, at the window's text size (the grid
    // places each glyph in its cell, so a proportional face still lays out).
    // The editor shows the same face, so a change of mode does not change
    // the look.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_MacShowFocusRect);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // a fixed row width
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);  // the history is the memo's own, across modes
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    QObject::connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int pos, int removed, int added) { documentChanged(pos, removed, added); });
    installAccessibleFactory();
    // relayout divides by the cell width, so the metrics have to come first.
    updateMetrics();
    relayout();
}

// A history entry can share its buffer with m_text, and wipe passes over shared buffers, so the
// history lets go of its strings before m_text has its turn.
MemoView::~MemoView() {
    clearHistory();
    wipe(m_scopeBefore);
    wipe(m_text);
}

void MemoView::wipe(QString& s) {
    // Messages are secrets; a buffer is wiped when this is its last holder
    // (wiping a shared one would first copy it).
    if (s.isEmpty() || !s.isDetached()) return;
    // Growing the size to the capacity brings the spare room behind the text, where characters of
    // a longer text may remain, within the range that is overwritten.
    s.resize(s.capacity());
    crypto::wipe(s.data(), static_cast<std::size_t>(s.size()) * sizeof(QChar));
    s.clear();
}

void MemoView::clearHistory() {
    for (auto* history : {&m_undo, &m_redo}) {
        for (Edit& e : *history) {
            wipe(e.removed);
            wipe(e.inserted);
        }
        history->clear();
    }
    m_run = EditRun::None;
}

// ---------------------------------------------------------------------------
// Text and history

void MemoView::setPlainText(const QString& text) {
    setPlainText(PreparedMemo{text, std::nullopt});
}

void MemoView::setPlainText(PreparedMemo prepared) {
    const QString& text = prepared.text;
    if (m_undoablePushes > 0) {
        if (text == m_text) return;
        record({0, m_text, text}, EditRun::None);
        applyEdit(0, m_text.size(), text, &m_undo.back().removedRows);
        return;
    }
    clearHistory();
    forgetShapes();
    wipe(m_text);
    m_text = std::move(prepared.text);
    m_cursor = m_anchor = 0;
    m_atRowEnd = false;
    m_goalX = -1;
    m_preedit.clear();
    const Mode wanted = !m_gridOnly && fitsEditor(m_text, false) ? Mode::Editor : Mode::Grid;
    if (wanted == Mode::Editor) {
        enterEditor();
        return;
    }
    if (m_mode == Mode::Editor) {
        enterGrid(false, std::move(prepared.rows));
    } else {
        layOutAll(std::move(prepared.rows));
        updateScrollBar();
        viewport()->update();
    }
    verticalScrollBar()->setValue(0);
}

void MemoView::updateMetrics() {
    const QFontMetricsF fm(font());
    // A cell is as wide as the widest digit or hex letter, what huge texts
    // are made of: in a monospace face its one advance; in a proportional
    // one (a system without a monospace face) the wider letters are narrowed
    // to it and the narrower ones centred in it.
    m_cell = 1;
    for (const QChar c : QStringView(u"0123456789ABCDEFabcdef"))
        m_cell = std::max(m_cell, fm.horizontalAdvance(c));
    m_rowHeight = std::max(1, qRound(fm.height()));
    m_ascent = qRound(fm.ascent());
    placeAsciiGlyphs();
    forgetShapes();
}

void MemoView::relayout() {
    forgetShapes();  // a shaped row is placed in the row's width
    const int width = viewport()->width() - 2 * kMargin - 1;
    const int columns = std::max(2, static_cast<int>(width / m_cell));
    if (columns == m_layout.columns() || m_mode != Mode::Grid) {
        m_layout.setColumns(columns);
        if (m_mode == Mode::Grid) updateScrollBar();
        return;
    }
    const qsizetype top = m_layout.rowStart(firstVisibleRow());
    m_layout.setColumns(columns);
    m_layout.reset(m_text);
    updateScrollBar();
    verticalScrollBar()->setValue(static_cast<int>(m_layout.rowOf(m_text, top)));
}

void MemoView::updateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    // The last value puts the final row at the bottom of the view: 100 rows with 30 visible give a
    // range of 0 to 70, and a text that fits gives 0 to 0.
    const qsizetype last = std::max<qsizetype>(0, m_layout.rowCount() - visibleRows());
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(last, INT_MAX)));
    bar->setPageStep(std::max(1, visibleRows()));
    bar->setSingleStep(1);
}

// The bar can still hold a value from a longer layout, so it is limited to the rows there are now.
qsizetype MemoView::firstVisibleRow() const {
    return std::min<qsizetype>(verticalScrollBar()->value(), m_layout.rowCount() - 1);
}

// Counts whole rows only: 300 pixels less the margin hold 21 rows of 14. At least 1, so that
// paging and scrolling still move in a very low window.
int MemoView::visibleRows() const {
    return std::max(1, (viewport()->height() - kMargin) / m_rowHeight);
}

void MemoView::replaceRange(qsizetype from, qsizetype to, const QString& with, EditRun run) {
    QString inserted = withLineFeeds(with);
    // Inside an event of the editor, the event's end takes the whole change
    // down as one edit.
    std::optional<MemoLayout>* oldRows = nullptr;
    if (m_scopes == 0) {
        record({from, m_text.mid(from, to - from), inserted}, run);
        oldRows = &m_undo.back().removedRows;
    }
    const Mode mode = m_mode;
    applyEdit(from, to - from, inserted, oldRows);
    m_run = m_scopes == 0 && m_mode == mode ? run : EditRun::None;
}

bool MemoView::joinsLastEdit(const Edit& edit, EditRun run) const {
    if (run == EditRun::None || run != m_run || m_undo.empty()) return false;
    const Edit& last = m_undo.back();
    if (run == EditRun::Typing)
        return edit.removed.isEmpty() && last.pos + last.inserted.size() == edit.pos;
    // Backspace takes the character before the last one taken, Delete the
    // one that took its place.
    return edit.inserted.isEmpty() && last.inserted.isEmpty() &&
           (edit.pos + edit.removed.size() == last.pos || edit.pos == last.pos);
}

void MemoView::record(Edit edit, EditRun run) {
    // A run is taken back as one edit; typed characters with the selection
    // the first of them replaced.
    if (joinsLastEdit(edit, run)) {
        Edit& last = m_undo.back();
        if (run == EditRun::Typing) {
            last.inserted += edit.inserted;
        } else if (edit.pos < last.pos) {
            last.removed.prepend(edit.removed);
            last.pos = edit.pos;
        } else {
            last.removed += edit.removed;
        }
        wipe(edit.inserted);
        wipe(edit.removed);
    } else {
        m_undo.push_back(std::move(edit));
        if (m_undo.size() > kUndoDepth) {
            wipe(m_undo.front().removed);
            wipe(m_undo.front().inserted);
            m_undo.erase(m_undo.begin());
        }
    }
    for (Edit& e : m_redo) {
        wipe(e.removed);
        wipe(e.inserted);
    }
    m_redo.clear();
    m_run = run;
}

void MemoView::undo() {
    if (m_readOnly || m_undo.empty()) return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    Edit& e = m_redo.back();
    applyEdit(e.pos, e.inserted.size(), e.removed, &e.insertedRows, &e.removedRows);
}

void MemoView::redo() {
    if (m_readOnly || m_redo.empty()) return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    Edit& e = m_undo.back();
    applyEdit(e.pos, e.removed.size(), e.inserted, &e.removedRows, &e.insertedRows);
}

void MemoView::applyEdit(qsizetype pos, qsizetype removed, const QString& inserted,
                         std::optional<MemoLayout>* oldRows, std::optional<MemoLayout>* newRows) {
    const QString removedText = QAccessible::isActive() ? m_text.mid(pos, removed) : QString();
    forgetShapes();
    // The whole text replaced: the new one is shared, not copied, and the
    // rows of both are kept and taken where they are at hand.
    const bool whole = pos == 0 && removed == m_text.size();
    std::optional<MemoLayout> rows;
    if (whole) {
        if (oldRows) *oldRows = m_mode == Mode::Grid ? std::optional(m_layout) : std::nullopt;
        if (newRows) rows = std::exchange(*newRows, std::nullopt);
        wipe(m_text);
        m_text = inserted;
    } else {
        m_text.replace(pos, removed, inserted);
    }
    m_run = EditRun::None;
    const qsizetype end = pos + inserted.size();
    m_cursor = m_anchor = end;
    m_atRowEnd = false;
    m_goalX = -1;
    if (m_mode == Mode::Editor) {
        if (!m_gridOnly && fitsEditor(m_text, false)) {
            m_syncing = true;
            QTextCursor c(document());
            c.setPosition(static_cast<int>(pos));
            c.setPosition(static_cast<int>(pos + removed), QTextCursor::KeepAnchor);
            c.insertText(inserted);
            m_syncing = false;
            setEditorCursor(end, end);
            QPlainTextEdit::ensureCursorVisible();
        } else {
            enterGrid(false, std::move(rows));
        }
    } else if (!m_gridOnly && fitsEditor(m_text, true)) {
        enterEditor();
    } else {
        if (whole)
            layOutAll(std::move(rows));
        else
            m_layout.edited(m_text, pos, removed, inserted.size());
        updateScrollBar();
        scrollToCursor();
        restartBlink();
        viewport()->update();
        announceChange(pos, removedText, inserted);
    }
    if (onEdited) onEdited();
}

void MemoView::insertText(const QString& text) {
    if (m_readOnly) return;
    const qsizetype a = anchorPosition(), c = cursorPosition();
    replaceRange(std::min(a, c), std::max(a, c), text);
}

void MemoView::deleteOrSelection(qsizetype from, qsizetype to, EditRun run) {
    if (m_readOnly) return;
    if (hasSelection()) {
        insertText(QString());
    } else if (from != to) {
        replaceRange(std::min(from, to), std::max(from, to), QString(), run);
    }
}

// ---------------------------------------------------------------------------
// Cursor and selection

qsizetype MemoView::cursorPosition() const {
    // In the editor mode Qt's own cursor decides; m_cursor and m_anchor count on the grid.
    return m_mode == Mode::Editor ? textCursor().position() : m_cursor;
}

qsizetype MemoView::anchorPosition() const {
    return m_mode == Mode::Editor ? textCursor().anchor() : m_anchor;
}

void MemoView::setCursorPosition(qsizetype pos, bool keepAnchor) {
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    if (m_mode == Mode::Grid) {
        moveTo(pos, keepAnchor);
        return;
    }
    m_run = EditRun::None;
    setEditorCursor(keepAnchor ? anchorPosition() : pos, pos);
}

void MemoView::moveTo(qsizetype pos, bool keepAnchor, bool atRowEnd) {
    m_run = EditRun::None;
    m_cursor = pos;
    if (!keepAnchor) m_anchor = pos;
    m_atRowEnd = atRowEnd;
    scrollToCursor();
    restartBlink();
    viewport()->update();
    announceCursor();
}

// Cut from m_text and not from Qt's cursor, whose selected text has U+2029 in place of LF.
QString MemoView::selectedText() const {
    const qsizetype a = anchorPosition(), c = cursorPosition();
    return m_text.mid(std::min(a, c), std::abs(a - c));
}

void MemoView::selectAll() {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::selectAll();
        return;
    }
    m_anchor = 0;
    m_cursor = m_text.size();
    m_atRowEnd = false;
    scrollToCursor();
    viewport()->update();
    offerPrimarySelection();
    announceCursor();
}

void MemoView::copy() {
    if (!hasSelection()) return;
    QApplication::clipboard()->setText(selectedText());
}

void MemoView::cut() {
    if (m_readOnly || !hasSelection()) return;
    copy();
    insertText(QString());
}

void MemoView::paste() {
    if (m_readOnly) return;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return;
    insertText(mime->text());
}

void MemoView::offerPrimarySelection() {
    // The X primary selection: what is selected is offered to a middle click
    // anywhere, as other text fields do (the memo is no secret field).
    QClipboard* clipboard = QApplication::clipboard();
    // Without a selection the primary selection stays as it is, even if another program owns it.
    if (!clipboard->supportsSelection() || !hasSelection()) return;
    clipboard->setText(selectedText(), QClipboard::Selection);
}

qsizetype MemoView::stepChar(qsizetype pos, int direction) const {
    // By characters: a surrogate pair and the combining marks after a
    // letter are one step.
    const qsizetype n = m_text.size();
    const auto insideCharacter = [this, n](qsizetype p) {
        return p > 0 && p < n &&
               ((m_text.at(p).isLowSurrogate() && m_text.at(p - 1).isHighSurrogate()) ||
                m_text.at(p).isMark());
    };
    if (direction < 0) {
        if (pos <= 0) return 0;
        --pos;
        while (insideCharacter(pos)) --pos;
        return pos;
    }
    if (pos >= n) return n;
    ++pos;
    while (insideCharacter(pos)) ++pos;
    return pos;
}

qsizetype MemoView::wordBoundary(qsizetype pos, int direction) const {
    const qsizetype n = m_text.size();
    if (direction < 0) {
        while (pos > 0 && !isWordChar(m_text.at(pos - 1))) --pos;
        while (pos > 0 && isWordChar(m_text.at(pos - 1))) --pos;
        return pos;
    }
    while (pos < n && isWordChar(m_text.at(pos))) ++pos;
    while (pos < n && !isWordChar(m_text.at(pos))) ++pos;
    return pos;
}

// A wrap position belongs to two rows: with 80 columns, position 80 of a hex line starts the
// second row or, with m_atRowEnd, ends the first.
qsizetype MemoView::cursorRow() const {
    return m_layout.rowOf(m_text, m_cursor, m_atRowEnd);
}

void MemoView::moveRows(qsizetype rows, bool keepAnchor) {
    const qsizetype row = cursorRow();
    // Up and down keep the caret's place on the screen, not in the text.
    if (m_goalX < 0) m_goalX = xAt(row, m_cursor);
    const qsizetype target = std::clamp<qsizetype>(row + rows, 0, m_layout.rowCount() - 1);
    const qsizetype pos = positionInRow(target, m_goalX);
    const qreal goal = m_goalX;
    const bool atEnd =
        pos == m_layout.rowEnd(m_text, target) && m_layout.wrapsIntoNext(m_text, target);
    moveTo(pos, keepAnchor, atEnd);
    m_goalX = goal;
}

void MemoView::scrollToCursor() {
    const qsizetype row = cursorRow(), first = firstVisibleRow();
    const int rows = visibleRows();
    QScrollBar* bar = verticalScrollBar();
    if (row < first) bar->setValue(static_cast<int>(row));
    // Scrolls just far enough to make the row the last one shown: row 35 with 20 visible rows puts
    // row 16 on top.
    if (row >= first + rows) bar->setValue(static_cast<int>(row - rows + 1));
}

QRect MemoView::cursorRect() const {
    const qsizetype row = cursorRow();
    const int y = kMargin + static_cast<int>(row - firstVisibleRow()) * m_rowHeight;
    const qreal x = kMargin + xAt(row, m_cursor);
    return QRect(qFloor(x), y, 2, m_rowHeight);
}

qsizetype MemoView::positionAt(QPoint at, bool* atRowEnd) const {
    const qsizetype rowOffset = at.y() < kMargin ? -1 : (at.y() - kMargin) / m_rowHeight;
    const qsizetype row =
        std::clamp<qsizetype>(firstVisibleRow() + rowOffset, 0, m_layout.rowCount() - 1);
    const qsizetype end = m_layout.rowEnd(m_text, row);
    const qsizetype pos = positionInRow(row, at.x() - kMargin);
    *atRowEnd = pos == end && m_layout.wrapsIntoNext(m_text, row);
    return pos;
}

void MemoView::restartBlink() {
    m_cursorOn = true;
    // The flash time covers one shown and one hidden phase, hence the half. Zero or less means no
    // blinking, and the cursor then stays on.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

}  // namespace tessarn::gui
