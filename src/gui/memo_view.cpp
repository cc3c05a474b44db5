#include "gui/memo_view.h"

#include "crypto/secure.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tessarn::gui {

namespace {

constexpr int kMargin = 3;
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
// Keyboard

bool MemoView::isShortcutWeTake(QKeyEvent* e) {
    // The keys of a text field win over window shortcuts while the memo has
    // the focus; Ctrl+Shift+Delete is the window's and is not among them.
    static const QKeySequence::StandardKey keys[] = {QKeySequence::Undo,
                                                     QKeySequence::Redo,
                                                     QKeySequence::Copy,
                                                     QKeySequence::Cut,
                                                     QKeySequence::Paste,
                                                     QKeySequence::SelectAll,
                                                     QKeySequence::Delete,
                                                     QKeySequence::DeleteEndOfWord,
                                                     QKeySequence::DeleteStartOfWord,
                                                     QKeySequence::MoveToNextChar,
                                                     QKeySequence::MoveToPreviousChar,
                                                     QKeySequence::MoveToNextWord,
                                                     QKeySequence::MoveToPreviousWord,
                                                     QKeySequence::MoveToStartOfLine,
                                                     QKeySequence::MoveToEndOfLine,
                                                     QKeySequence::MoveToStartOfDocument,
                                                     QKeySequence::MoveToEndOfDocument,
                                                     QKeySequence::SelectNextChar,
                                                     QKeySequence::SelectPreviousChar,
                                                     QKeySequence::SelectNextWord,
                                                     QKeySequence::SelectPreviousWord,
                                                     QKeySequence::SelectStartOfLine,
                                                     QKeySequence::SelectEndOfLine,
                                                     QKeySequence::SelectStartOfDocument,
                                                     QKeySequence::SelectEndOfDocument};
    for (auto key : keys)
        if (e->matches(key)) return true;
    const auto mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return mods == Qt::NoModifier && !e->text().isEmpty() && e->text()[0].isPrint();
}

bool MemoView::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (isShortcutWeTake(key)) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool MemoView::moveKey(QKeyEvent* e) {
    struct Move {
        QKeySequence::StandardKey move, select;
    };
    static const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const bool select = e->matches(moves[i].select);
        if (!select && !e->matches(moves[i].move)) continue;
        const qsizetype row = cursorRow();
        if (i < 4 || i > 7) m_goalColumn = -1;
        switch (i) {
            case 0:
                // Without Shift, a selection collapses to its end.
                moveTo(!select && hasSelection() ? std::max(m_anchor, m_cursor)
                                                 : stepChar(m_cursor, +1),
                       select);
                break;
            case 1:
                moveTo(!select && hasSelection() ? std::min(m_anchor, m_cursor)
                                                 : stepChar(m_cursor, -1),
                       select);
                break;
            case 2:
                moveTo(wordBoundary(m_cursor, +1), select);
                break;
            case 3:
                moveTo(wordBoundary(m_cursor, -1), select);
                break;
            case 4:
                moveRows(1, select);
                break;
            case 5:
                moveRows(-1, select);
                break;
            case 6:
                moveRows(visibleRows(), select);
                break;
            case 7:
                moveRows(-visibleRows(), select);
                break;
            case 8:
                moveTo(m_layout.rowStart(row), select);
                break;
            case 9:
                moveTo(m_layout.rowEnd(m_text, row), select, m_layout.wrapsIntoNext(m_text, row));
                break;
            case 10:
                moveTo(0, select);
                break;
            case 11:
                moveTo(m_text.size(), select);
                break;
        }
        return true;
    }
    return false;
}

bool MemoView::editKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Undo)) {
        undo();
    } else if (e->matches(QKeySequence::Redo)) {
        redo();
    } else if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (e->matches(QKeySequence::Copy)) {
        copy();
    } else if (e->matches(QKeySequence::Cut)) {
        cut();
    } else if (e->matches(QKeySequence::Paste)) {
        paste();
    } else if (e->matches(QKeySequence::Delete)) {
        deleteOrSelection(m_cursor, stepChar(m_cursor, +1));
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        deleteOrSelection(m_cursor, wordBoundary(m_cursor, +1));
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        deleteOrSelection(m_cursor, wordBoundary(m_cursor, -1));
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & Qt::ControlModifier)) {
        deleteOrSelection(m_cursor, stepChar(m_cursor, -1));
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        insertText(QStringLiteral("\n"));
    } else {
        const auto mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const QString text = e->text();
        if (mods != Qt::NoModifier || text.isEmpty() || !text[0].isPrint()) return false;
        if (!m_readOnly)
            replaceRange(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor), text,
                         !hasSelection());
    }
    return true;
}

void MemoView::keyPressEvent(QKeyEvent* e) {
    if (moveKey(e) || editKey(e)) {
        e->accept();
        return;
    }
    e->ignore();
}

void MemoView::inputMethodEvent(QInputMethodEvent* e) {
    if (!m_readOnly && !e->commitString().isEmpty()) insertText(e->commitString());
    e->accept();
}

QVariant MemoView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled() && !m_readOnly;
        case Qt::ImCursorRectangle:
            return QRectF(cursorRect().translated(viewport()->pos()));
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------------------
// Mouse

void MemoView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    bool atRowEnd = false;
    const qsizetype pos = positionAt(e->position().toPoint(), &atRowEnd);
    moveTo(pos, e->modifiers() & Qt::ShiftModifier, atRowEnd);
    m_goalColumn = -1;
    m_dragging = true;
    m_lastMouse = e->position().toPoint();
}

void MemoView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
    m_lastMouse = e->position().toPoint();
    const bool outside = m_lastMouse.y() < 0 || m_lastMouse.y() >= viewport()->height();
    if (outside && !m_autoScroll.isActive()) m_autoScroll.start(50, this);
    if (!outside) m_autoScroll.stop();
    bool atRowEnd = false;
    const qsizetype pos = positionAt(m_lastMouse, &atRowEnd);
    moveTo(pos, true, atRowEnd);
}

void MemoView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
        m_autoScroll.stop();
    }
}

void MemoView::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    m_dragging = false;
    if (onDoubleClick) onDoubleClick();
}

QMenu* MemoView::createStandardContextMenu(QPoint) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !m_readOnly;
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled,
                            auto&& run) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, run);
    };
    const bool clip =
        QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    add(QStringLiteral("&Undo"), QKeySequence::Undo, editable && canUndo(), [this] { undo(); });
    add(QStringLiteral("&Redo"), QKeySequence::Redo, editable && canRedo(), [this] { redo(); });
    menu->addSeparator();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, editable && hasSelection(), [this] { cut(); });
    add(QStringLiteral("&Copy"), QKeySequence::Copy, hasSelection(), [this] { copy(); });
    add(QStringLiteral("&Paste"), QKeySequence::Paste, editable && clip, [this] { paste(); });
    add(QStringLiteral("Delete"), QKeySequence::Delete, editable && hasSelection(),
        [this] { insertText(QString()); });
    menu->addSeparator();
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, !m_text.isEmpty(),
        [this] { selectAll(); });
    return menu;
}

void MemoView::contextMenuEvent(QContextMenuEvent* e) {
    createStandardContextMenu()->popup(e->globalPos());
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
