// The memo's two modes: which one a text takes, the change between them, and
// how the editor's document and the memo's text stay one text.
#include "gui/memo_view.h"

#include <QFocusEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tessarn::gui {

namespace {

// Characters the editor's document would not keep or not show: it turns CR,
// U+2029 and its frame marks into paragraph breaks, holds U+FFFC for
// objects, and draws no controls at all.
bool onlyOnTheGrid(char16_t u) {
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0x7F || u == 0x2029 || u == 0xFDD0 ||
           u == 0xFDD1 || u == 0xFFFC;
}

}  // namespace

bool MemoView::needsGrid(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return onlyOnTheGrid(c.unicode()); });
}

char16_t MemoView::markedSymbol(char16_t c) {
    if (c < 0x20 && c != u'\t' && c != u'\n') return static_cast<char16_t>(0x2400 + c);
    if (c == 0x7F) return 0x2421;
    return 0;
}

bool MemoView::fits(QStringView text, const Limits& limits, bool returning) {
    const qsizetype divisor = returning ? 2 : 1;
    if (text.size() > limits.total / divisor) return false;
    qsizetype lines = 1, line = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            if (++lines > limits.lines / divisor) return false;
            line = 0;
            continue;
        }
        if (++line > limits.line / divisor || onlyOnTheGrid(u)) return false;
    }
    return true;
}

void MemoView::setGridOnly(bool gridOnly) {
    m_gridOnly = gridOnly;
    if (gridOnly && m_mode == Mode::Editor) enterGrid();
    if (!gridOnly && m_mode == Mode::Grid && fitsEditor(m_text, false)) enterEditor();
}

void MemoView::setLimits(const Limits& limits) {
    m_limits = limits;
}

void MemoView::setReadOnly(bool readOnly) {
    if (m_readOnly == readOnly) return;
    m_readOnly = readOnly;
    QPlainTextEdit::setReadOnly(readOnly);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->update();
}

MemoView::Shape MemoView::shape() const {
    return {m_limits, m_gridOnly, m_layout.columns()};
}

PreparedMemo MemoView::prepare(QString text, const Shape& shape) {
    PreparedMemo prepared{std::move(text), std::nullopt};
    if (shape.gridOnly || !fits(prepared.text, shape.limits, false)) {
        prepared.rows.emplace();
        prepared.rows->setColumns(shape.columns);
        prepared.rows->reset(prepared.text);
    }
    return prepared;
}

void MemoView::layOutAll(std::optional<MemoLayout> rows) {
    if (rows && rows->columns() == m_layout.columns())
        m_layout = std::move(*rows);
    else
        m_layout.reset(m_text);
}

void MemoView::enterGrid(bool takeCursor, std::optional<MemoLayout> rows) {
    if (m_mode == Mode::Grid) return;
    if (takeCursor) {
        m_anchor = anchorPosition();
        m_cursor = cursorPosition();
    }
    m_atRowEnd = false;
    m_goalX = -1;
    m_run = EditRun::None;  // a change of mode ends a typed run
    const bool focused = hasFocus();
    if (focused) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QPlainTextEdit::focusOutEvent(&out);  // the editor's caret stops blinking
    }
    m_mode = Mode::Grid;
    forgetShapes();
    m_syncing = true;
    QPlainTextEdit::setPlainText(QString());
    m_syncing = false;
    layOutAll(std::move(rows));
    relayout();
    updateScrollBar();
    scrollToCursor();
    restartBlink();
    viewport()->update();
}

void MemoView::enterEditor() {
    const bool wasGrid = m_mode == Mode::Grid;
    const qsizetype anchor = m_anchor, cursor = m_cursor;
    m_mode = Mode::Editor;
    forgetShapes();
    m_run = EditRun::None;
    m_blink.stop();
    m_autoScroll.stop();
    m_dragging = false;
    m_preedit.clear();
    m_syncing = true;
    QPlainTextEdit::setPlainText(m_text);
    m_syncing = false;
    if (wasGrid) {
        // What the editor skipped while the grid had the area.
        QResizeEvent resize(size(), size());
        QPlainTextEdit::resizeEvent(&resize);
        if (hasFocus()) {
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QPlainTextEdit::focusInEvent(&in);
        }
    }
    setEditorCursor(anchor, cursor);
    QPlainTextEdit::ensureCursorVisible();
    viewport()->update();
}

void MemoView::setEditorCursor(qsizetype anchor, qsizetype cursor) {
    QTextCursor c(document());
    c.setPosition(static_cast<int>(std::clamp<qsizetype>(anchor, 0, m_text.size())));
    c.setPosition(static_cast<int>(std::clamp<qsizetype>(cursor, 0, m_text.size())),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString MemoView::documentText(qsizetype pos, qsizetype count) const {
    if (count <= 0) return {};
    QTextCursor c(document());
    c.setPosition(static_cast<int>(pos));
    c.setPosition(static_cast<int>(pos + count), QTextCursor::KeepAnchor);
    QString s = c.selectedText();
    // The document's paragraph breaks are the memo's LF: no U+2029 of the
    // text itself is ever in the document (see needsGrid).
    s.replace(QChar::ParagraphSeparator, u'\n');
    return s;
}

namespace {

/// Narrows an edit to what really changed: the document may report a wider
/// range than it touched.
void narrow(qsizetype& pos, QString& removed, QString& inserted) {
    const qsizetype shorter = std::min(removed.size(), inserted.size());
    qsizetype head = 0;
    while (head < shorter && removed[head] == inserted[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           removed[removed.size() - 1 - tail] == inserted[inserted.size() - 1 - tail])
        ++tail;
    pos += head;
    removed = removed.mid(head, removed.size() - head - tail);
    inserted = inserted.mid(head, inserted.size() - head - tail);
}

}  // namespace

void MemoView::documentChanged(int position, int charsRemoved, int charsAdded) {
    if (m_syncing || m_mode != Mode::Editor) return;
    const qsizetype docSize = document()->characterCount() - 1;
    qsizetype pos = position;
    qsizetype removed = std::min<qsizetype>(charsRemoved, m_text.size() - pos);
    qsizetype added = docSize - (m_text.size() - removed);
    // The document's figures count its last paragraph mark now and then;
    // what the lengths say is what counts, and a report that does not add
    // up takes the whole text again.
    if (pos < 0 || pos > m_text.size() || removed < 0 || added < 0 || pos + added > docSize ||
        charsAdded < 0) {
        pos = 0;
        removed = m_text.size();
        added = docSize;
    }
    Edit e{pos, m_text.mid(pos, removed), documentText(pos, added)};
    m_text.replace(pos, removed, e.inserted);
    if (m_scopes > 0) return;  // the scope's end takes the edit down
    narrow(e.pos, e.removed, e.inserted);
    if (e.removed.isEmpty() && e.inserted.isEmpty()) return;
    record(std::move(e), EditRun::None);
    if (!m_gridOnly && !fitsEditor(m_text, false)) enterGrid();
    if (onEdited) onEdited();
}

MemoView::EditorScope::EditorScope(MemoView& memo, EditRun run) : m_memo(memo), m_run(run) {
    if (m_memo.m_scopes++ > 0) return;
    m_memo.m_scopeBefore = m_memo.m_text;
    m_memo.m_scopeSelection = {m_memo.anchorPosition(), m_memo.cursorPosition()};
}

MemoView::EditorScope::~EditorScope() {
    if (--m_memo.m_scopes == 0) m_memo.endEditorScope(m_run);
}

void MemoView::endEditorScope(EditRun run) {
    QString before = std::move(m_scopeBefore);
    m_scopeBefore = QString();
    // Without a change of the text, a run goes on unless the cursor
    // moved (a modifier key, a pre-edit, a click on the caret change nothing).
    const bool shared = before.constData() == m_text.constData() && before.size() == m_text.size();
    if (shared || before == m_text) {
        wipe(before);
        const std::pair<qsizetype, qsizetype> selection{anchorPosition(), cursorPosition()};
        if (selection != m_scopeSelection) m_run = EditRun::None;
        return;
    }
    const qsizetype shorter = std::min(before.size(), m_text.size());
    const auto [b, t] = std::mismatch(before.cbegin(), before.cbegin() + shorter, m_text.cbegin());
    const qsizetype head = b - before.cbegin();
    qsizetype tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == m_text.at(m_text.size() - 1 - tail))
        ++tail;
    record({head, before.mid(head, before.size() - head - tail),
            m_text.mid(head, m_text.size() - head - tail)},
           run);
    wipe(before);
    if (m_mode == Mode::Editor && !m_gridOnly && !fitsEditor(m_text, false)) enterGrid();
    if (onEdited) onEdited();
}

// ---------------------------------------------------------------------------
// What the editor copies, drags and takes in: the memo's own text

QMimeData* MemoView::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}

bool MemoView::canInsertFromMimeData(const QMimeData* source) const {
    return !m_readOnly && source && source->hasText();
}

void MemoView::insertFromMimeData(const QMimeData* source) {
    // Pastes, drops and middle clicks all come here. In the editor the text
    // goes into the document at the editor's cursor, and the memo's text
    // follows the document's report of the change (documentChanged): a drop
    // of the memo's own selection removes it and inserts the text in one
    // edit block, and the document reports both only at the block's end, so
    // until then the memo's text lags the document and a position in the
    // document is none in the text. Text the editor would not take goes in
    // as the memo's own edit, onto the grid; the memo's own selection always
    // fits where it came from, so no removal is pending then.
    if (!canInsertFromMimeData(source)) return;
    const QString text = withLineFeeds(source->text());
    const qsizetype shown = document()->characterCount() - 1;
    if (m_mode == Mode::Grid || !fitsEditor(text, false) || shown + text.size() > m_limits.total) {
        insertText(text);
        return;
    }
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
    QPlainTextEdit::ensureCursorVisible();
}

// ---------------------------------------------------------------------------
// Geometry in either mode

QRect MemoView::rectAt(qsizetype pos) const {
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    if (m_mode == Mode::Editor) {
        // The character's cell as laid out: from its cursor position to the
        // next one (the whole cluster), either way round for right-to-left.
        const QTextBlock block = document()->findBlock(static_cast<int>(pos));
        const QTextLayout* layout = block.layout();
        const int rel = static_cast<int>(pos) - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(rel) : QTextLine();
        if (!line.isValid()) {
            QTextCursor c(document());
            c.setPosition(static_cast<int>(pos));
            return QPlainTextEdit::cursorRect(c);
        }
        const QPointF origin = blockBoundingGeometry(block).translated(contentOffset()).topLeft();
        const qreal x1 = line.cursorToX(rel);
        const int next = layout->nextCursorPosition(rel);
        const bool sameLine = next != rel && next < block.length() &&
                              layout->lineForTextPosition(next).lineNumber() == line.lineNumber();
        const qreal x2 = sameLine ? line.cursorToX(next) : x1 + 1;
        return QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(),
                      std::max<qreal>(1, std::abs(x2 - x1)), line.height())
            .toAlignedRect();
    }
    const qsizetype row = m_layout.rowOf(m_text, pos);
    const int y = kMargin + static_cast<int>(row - firstVisibleRow()) * m_rowHeight;
    if (!shapedRow(row)) {
        const qreal x = kMargin + static_cast<qreal>(pos - m_layout.rowStart(row)) * m_cell;
        return QRect(qFloor(x), y, std::max(1, qRound(m_cell)), m_rowHeight);
    }
    // On a shaped line as in the editor: from the character's caret place
    // to the next one's, either way round.
    const qsizetype next = std::min(stepChar(pos, +1), m_layout.rowEnd(m_text, row));
    const qreal x1 = xAt(row, pos);
    const qreal x2 = next > pos ? xAt(row, next) : x1 + m_cell;
    return QRectF(kMargin + std::min(x1, x2), y, std::max<qreal>(1, std::abs(x2 - x1)), m_rowHeight)
        .toAlignedRect();
}

qsizetype MemoView::positionAtPoint(QPoint at) const {
    if (m_mode == Mode::Editor) return cursorForPosition(at).position();
    bool atRowEnd = false;
    return positionAt(at, &atRowEnd);
}

}  // namespace tessarn::gui
