#include "gui/memo_view.h"

#include "crypto/secure.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tessarn::gui {

namespace {

constexpr std::size_t kUndoDepth = 100;

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Text from other programs may end its lines with CR LF or CR; the memo's
// lines end with LF, and the window turns those into the message's CR LF.
// One pass: QString::replace of a pair moves the rest of the text for every
// batch of matches, which is slow on a big paste of short lines.
QString withLineFeeds(const QString& s) {
    if (!s.contains(u'\r')) return s;
    QString out(s.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\r')
            *to++ = s[i];
        else if (i + 1 >= s.size() || s[i + 1] != u'\n')
            *to++ = QChar(u'\n');
    }
    out.truncate(to - out.constData());
    return out;
}

}  // namespace

MemoView::MemoView(QWidget* parent) : QAbstractScrollArea(parent) {
    // The grid needs one advance for every character; the monospace face of
    // the system comes closest, at the window's text size.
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
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    updateMetrics();
    relayout();
}

MemoView::~MemoView() {
    clearHistory();
    wipe(m_text);
}

void MemoView::wipe(QString& s) {
    // Messages are secrets; a buffer is wiped when this is its last holder
    // (wiping a shared one would first copy it).
    if (s.isEmpty() || !s.isDetached()) return;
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
    m_typing = false;
}

// ---------------------------------------------------------------------------
// Text and layout

void MemoView::setPlainText(const QString& text) {
    clearHistory();
    wipe(m_text);
    m_text = text;
    m_cursor = m_anchor = 0;
    m_atRowEnd = false;
    m_goalColumn = -1;
    m_layout.reset(m_text);
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void MemoView::updateMetrics() {
    const QFontMetricsF fm(font());
    // The mean over many cells is the advance the painter really uses.
    m_cell = std::max<qreal>(1, fm.horizontalAdvance(QString(100, u'0')) / 100);
    m_rowHeight = std::max(1, qRound(fm.height()));
    m_ascent = qRound(fm.ascent());
}

void MemoView::relayout() {
    const int width = viewport()->width() - 2 * kMargin - 1;
    const int columns = std::max(2, static_cast<int>(width / m_cell));
    if (columns == m_layout.columns()) {
        updateScrollBar();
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
    const qsizetype last = std::max<qsizetype>(0, m_layout.rowCount() - visibleRows());
    bar->setRange(0, static_cast<int>(std::min<qsizetype>(last, INT_MAX)));
    bar->setPageStep(std::max(1, visibleRows()));
}

qsizetype MemoView::firstVisibleRow() const {
    return std::min<qsizetype>(verticalScrollBar()->value(), m_layout.rowCount() - 1);
}

int MemoView::visibleRows() const {
    return std::max(1, (viewport()->height() - kMargin) / m_rowHeight);
}

void MemoView::replaceRange(qsizetype from, qsizetype to, const QString& with, bool typed) {
    const QString inserted = withLineFeeds(with);
    // Characters typed one after another are taken back as one edit.
    const bool joins = typed && m_typing && from == to && !m_undo.empty() &&
                       m_undo.back().removed.isEmpty() &&
                       m_undo.back().pos + m_undo.back().inserted.size() == from;
    if (joins) {
        m_undo.back().inserted += inserted;
    } else {
        m_undo.push_back({from, m_text.mid(from, to - from), inserted});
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
    applyEdit(from, to - from, inserted);
    m_typing = typed;
}

void MemoView::undo() {
    if (m_readOnly || m_undo.empty()) return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    const Edit& e = m_redo.back();
    applyEdit(e.pos, e.inserted.size(), e.removed);
}

void MemoView::redo() {
    if (m_readOnly || m_redo.empty()) return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    const Edit& e = m_undo.back();
    applyEdit(e.pos, e.removed.size(), e.inserted);
}

void MemoView::applyEdit(qsizetype pos, qsizetype removed, const QString& inserted) {
    m_text.replace(pos, removed, inserted);
    m_layout.edited(m_text, pos, removed, inserted.size());
    m_typing = false;
    m_cursor = m_anchor = pos + inserted.size();
    m_atRowEnd = false;
    m_goalColumn = -1;
    updateScrollBar();
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
    if (onEdited) onEdited();
}

void MemoView::insertText(const QString& text) {
    if (m_readOnly) return;
    replaceRange(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor), text);
}

void MemoView::deleteOrSelection(qsizetype from, qsizetype to) {
    if (m_readOnly) return;
    if (hasSelection()) {
        insertText(QString());
    } else if (from != to) {
        replaceRange(std::min(from, to), std::max(from, to), QString());
    }
}

// ---------------------------------------------------------------------------
// Cursor and selection

void MemoView::setCursorPosition(qsizetype pos, bool keepAnchor) {
    moveTo(std::clamp<qsizetype>(pos, 0, m_text.size()), keepAnchor);
}

void MemoView::moveTo(qsizetype pos, bool keepAnchor, bool atRowEnd) {
    m_typing = false;
    m_cursor = pos;
    if (!keepAnchor) m_anchor = pos;
    m_atRowEnd = atRowEnd;
    ensureCursorVisible();
    restartBlink();
    viewport()->update();
}

QString MemoView::selectedText() const {
    const qsizetype from = std::min(m_anchor, m_cursor), to = std::max(m_anchor, m_cursor);
    return m_text.mid(from, to - from);
}

void MemoView::selectAll() {
    m_anchor = 0;
    m_cursor = m_text.size();
    m_atRowEnd = false;
    ensureCursorVisible();
    viewport()->update();
}

void MemoView::copy() const {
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

qsizetype MemoView::stepChar(qsizetype pos, int direction) const {
    if (direction < 0) {
        if (pos <= 0) return 0;
        --pos;
        if (pos > 0 && m_text[pos].isLowSurrogate() && m_text[pos - 1].isHighSurrogate()) --pos;
        return pos;
    }
    if (pos >= m_text.size()) return m_text.size();
    ++pos;
    if (pos < m_text.size() && m_text[pos].isLowSurrogate() && m_text[pos - 1].isHighSurrogate())
        ++pos;
    return pos;
}

qsizetype MemoView::wordBoundary(qsizetype pos, int direction) const {
    const qsizetype n = m_text.size();
    if (direction < 0) {
        while (pos > 0 && !isWordChar(m_text[pos - 1])) --pos;
        while (pos > 0 && isWordChar(m_text[pos - 1])) --pos;
        return pos;
    }
    while (pos < n && isWordChar(m_text[pos])) ++pos;
    while (pos < n && !isWordChar(m_text[pos])) ++pos;
    return pos;
}

qsizetype MemoView::cursorRow() const {
    return m_layout.rowOf(m_text, m_cursor, m_atRowEnd);
}

void MemoView::moveRows(qsizetype rows, bool keepAnchor) {
    const qsizetype row = cursorRow();
    if (m_goalColumn < 0) m_goalColumn = static_cast<int>(m_cursor - m_layout.rowStart(row));
    const qsizetype target = std::clamp<qsizetype>(row + rows, 0, m_layout.rowCount() - 1);
    const qsizetype start = m_layout.rowStart(target), end = m_layout.rowEnd(m_text, target);
    qsizetype pos = std::min(start + m_goalColumn, end);
    if (pos > start && pos < m_text.size() && m_text[pos].isLowSurrogate()) --pos;
    const int goal = m_goalColumn;
    const bool atEnd = pos == end && m_layout.wrapsIntoNext(m_text, target);
    moveTo(pos, keepAnchor, atEnd);
    m_goalColumn = goal;
}

void MemoView::ensureCursorVisible() {
    const qsizetype row = cursorRow(), first = firstVisibleRow();
    const int rows = visibleRows();
    QScrollBar* bar = verticalScrollBar();
    if (row < first) bar->setValue(static_cast<int>(row));
    if (row >= first + rows) bar->setValue(static_cast<int>(row - rows + 1));
}

QRect MemoView::cursorRect() const {
    const qsizetype row = cursorRow();
    const int y = kMargin + static_cast<int>(row - firstVisibleRow()) * m_rowHeight;
    const qreal x = kMargin + static_cast<qreal>(m_cursor - m_layout.rowStart(row)) * m_cell;
    return QRect(qFloor(x), y, 2, m_rowHeight);
}

qsizetype MemoView::positionAt(QPoint at, bool* atRowEnd) const {
    const qsizetype rowOffset = at.y() < kMargin ? -1 : (at.y() - kMargin) / m_rowHeight;
    const qsizetype row =
        std::clamp<qsizetype>(firstVisibleRow() + rowOffset, 0, m_layout.rowCount() - 1);
    const qsizetype start = m_layout.rowStart(row), end = m_layout.rowEnd(m_text, row);
    const qsizetype column = std::max<qsizetype>(0, qRound((at.x() - kMargin) / m_cell));
    qsizetype pos = std::min(start + column, end);
    if (pos > start && pos < m_text.size() && m_text[pos].isLowSurrogate()) --pos;
    *atRowEnd = pos == end && m_layout.wrapsIntoNext(m_text, row);
    return pos;
}

void MemoView::restartBlink() {
    m_cursorOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

// ---------------------------------------------------------------------------
// Focus, timers, state

void MemoView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    restartBlink();
    viewport()->update();
}

void MemoView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    m_dragging = false;
    m_autoScroll.stop();
    viewport()->update();
}

void MemoView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_blink.timerId()) {
        m_cursorOn = !m_cursorOn;
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (e->timerId() == m_autoScroll.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (m_lastMouse.y() < 0 ? -1 : 1));
        bool atRowEnd = false;
        const qsizetype pos = positionAt(m_lastMouse, &atRowEnd);
        moveTo(pos, true, atRowEnd);
    } else {
        QAbstractScrollArea::timerEvent(e);
    }
}

void MemoView::setReadOnly(bool readOnly) {
    if (m_readOnly == readOnly) return;
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->update();
}

void MemoView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        updateMetrics();
        relayout();
    }
    // Enabled, palette and active-window changes only repaint the visible rows.
    viewport()->update();
}

void MemoView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void MemoView::scrollContentsBy(int, int) {
    viewport()->update();
}

}  // namespace tessarn::gui
