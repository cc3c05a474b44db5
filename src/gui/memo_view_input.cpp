// The memo view's keyboard, input method, mouse and context menu.
#include "gui/memo_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace tessarn::gui {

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
    // A match in the table is enough. Any other key counts only if it types a character, so a
    // plain "a" is taken while Ctrl+S, in neither group, stays with the window.
    for (auto key : keys)
        if (e->matches(key)) return true;
    return isTypedText(e);
}

// Names the kind of edit a key is about to make in editor mode, for the EditorScope in
// keyPressEvent. The grid's editKey passes the same kinds directly, so a change to the rule here
// belongs there too.
MemoView::EditRun MemoView::runOfKey(QKeyEvent* e) const {
    if (isTypedText(e)) return EditRun::Typing;
    const bool oneCharacter =
        e->matches(QKeySequence::Delete) ||
        (e->key() == Qt::Key_Backspace && !(e->modifiers() & Qt::ControlModifier));
    // With a selection the key removes the whole selection, not one character, and so does not
    // count as part of a run of single deletions.
    return oneCharacter && !hasSelection() ? EditRun::Deleting : EditRun::None;
}

// Looks at the modifiers first and then at the category of the first character. Return, Tab and
// Backspace also carry text, but it is a control character, so they are refused here and need
// branches of their own in editKey.
bool MemoView::isTypedText(QKeyEvent* e) {
    // AltGr comes as the group switch on X11: its characters are typed text.
    const auto mods =
        e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // Ctrl, Alt and Meta survive the mask and make the key a command. The test for empty text has
    // to come before text[0] is read below.
    const QString text = e->text();
    if (mods != Qt::NoModifier || text.isEmpty()) return false;
    // A character outside the BMP arrives as a surrogate pair: what counts
    // is the character, not its first half.
    const char32_t c = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                           ? QChar::surrogateToUcs4(text[0], text[1])
                           : text[0].unicode();
    // isPrint is false for format and private use characters, so both are let in by category: a
    // zero width joiner (U+200D) can be typed. The pair D83D DE00 becomes U+1F600, a symbol, and
    // passes, while half a pair on its own is a surrogate and does not.
    const QChar::Category category = QChar::category(c);
    return QChar::isPrint(c) || category == QChar::Other_Format ||
           category == QChar::Other_PrivateUse;
}

// Decides which events the QPlainTextEdit base may see. In grid mode some go straight to
// QAbstractScrollArea, because the base would act on a document that does not hold the grid's
// text.
bool MemoView::event(QEvent* e) {
    // The memo's own area is its frame; the viewport's paint comes to paintEvent.
    if (e->type() == QEvent::Paint) {
        paintFrame();
        return true;
    }
    // Qt asks this before it fires a shortcut. Accepting the event makes the key arrive as an
    // ordinary key press, and ignoring it lets the shortcut run.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Ctrl+Shift+Delete empties the memo: the window's, in either mode.
        if (key->key() == Qt::Key_Delete &&
            (key->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)) {
            // This test comes before isShortcutWeTake so that no key binding or mode can claim the
            // combination. The keypad flag is masked out above, so the Delete of the number pad
            // counts as well.
            e->ignore();
            return false;
        }
        // In editor mode only undo and redo are claimed here, since keyPressEvent handles them
        // itself. The other keys fall through to QPlainTextEdit, which makes its own claims.
        if (m_mode == Mode::Grid || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo)) {
            if (isShortcutWeTake(key)) {
                e->accept();
                return true;
            }
            if (m_mode == Mode::Grid) return QAbstractScrollArea::event(e);
        }
    }
    // The editor's own handling of these would scroll its empty document.
    if (m_mode == Mode::Grid && (e->type() == QEvent::ContextMenu || e->type() == QEvent::ToolTip))
        return QAbstractScrollArea::event(e);
    return QPlainTextEdit::event(e);
}

// Handles the keys that move the cursor or extend the selection, and returns false for any other
// so that keyPressEvent can try editKey next.
bool MemoView::moveKey(QKeyEvent* e) {
    struct Move {
        QKeySequence::StandardKey move, select;
    };
    // The position in this table is the case number in the switch below and also decides whether
    // m_goalX is kept. A row added or moved here means changing both.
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
        // Each row is tried in its selecting and its plain form. The result is passed on as the
        // flag that tells moveTo and moveRows to leave the anchor where it is.
        const bool select = e->matches(moves[i].select);
        if (!select && !e->matches(moves[i].move)) continue;
        const qsizetype row = cursorRow();
        // Rows 4 to 7 are the moves by line and page, which keep the goal column from one key to
        // the next. Any other move resets it to -1, so a later Up or Down starts from the new
        // place.
        if (i < 4 || i > 7) m_goalX = -1;
        switch (i) {
            case 0:
                // Without Shift, a selection collapses to its end.
                moveTo(!select && hasSelection() ? std::max(m_anchor, m_cursor)
                                                 : stepChar(m_cursor, +1),
                       select);
                break;
            // With the anchor at 3 and the cursor at 7, Left goes to 3 and Right to 7, neither
            // stepping further. With Shift, both step from the cursor at 7 instead.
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
                // Where a row wraps, its end can be the same offset as the start of the next row.
                // The last argument tells moveTo that the cursor belongs at the end of this row,
                // so End does not appear to jump down a line.
                moveTo(m_layout.rowEnd(m_text, row), select, m_layout.wrapsIntoNext(m_text, row));
                break;
            case 10:
                moveTo(0, select);
                break;
            case 11:
                moveTo(m_text.size(), select);
                break;
        }
        // Offered after the move, when the selection has its new extent. A drag with the mouse
        // does the same once, on release.
        if (select) offerPrimarySelection();
        return true;
    }
    return false;
}

// Carries out the editing keys of the grid and returns true when the key was one of them, even if
// nothing changed. A character typed into a read-only memo is therefore swallowed and not passed
// on to the parent.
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
        deleteOrSelection(m_cursor, stepChar(m_cursor, +1), EditRun::Deleting);
    } else if (e->matches(QKeySequence::DeleteEndOfWord)) {
        deleteOrSelection(m_cursor, wordBoundary(m_cursor, +1));
    } else if (e->matches(QKeySequence::DeleteStartOfWord)) {
        // The second offset lies before the cursor here and for Backspace, so the two ends do not
        // always come in ascending order.
        deleteOrSelection(m_cursor, wordBoundary(m_cursor, -1));
    } else if (e->key() == Qt::Key_Backspace && !(e->modifiers() & Qt::ControlModifier)) {
        // Backspace is tested by key code, so Shift+Backspace also deletes one character.
        // Ctrl+Backspace is left out: it either matched the word deletion above or ends as a key
        // not handled.
        deleteOrSelection(m_cursor, stepChar(m_cursor, -1), EditRun::Deleting);
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Both Return keys are caught before the typed text branch, which would refuse their
        // control character. With or without Shift, the memo gets a plain "\n".
        insertText(QStringLiteral("\n"));
    } else {
        if (!isTypedText(e)) return false;
        // The anchor may lie on either side of the cursor, so the ends are put in order first.
        // With the anchor at 9 and the cursor at 4, typing "x" replaces 4 to 9; with no selection
        // the range is empty and the text is inserted.
        if (!m_readOnly)
            replaceRange(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor), e->text(),
                         EditRun::Typing);
    }
    return true;
}

void MemoView::keyPressEvent(QKeyEvent* e) {
    if (m_mode == Mode::Editor) {
        // Undo and redo are taken before the base class sees the key, so both modes go through the
        // memo's own undo() and redo() and not through the shortcuts of QPlainTextEdit.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
            e->matches(QKeySequence::Undo) ? undo() : redo();
            e->accept();
            return;
        }
        // The editor's Shift+Return is U+2028, which the message would keep
        // as a character (and Windows-1252 lacks): a line break is a line break.
        if (e->matches(QKeySequence::InsertLineSeparator)) {
            insertText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        // The scope must stay alive around the base call, as the edit happens inside it. runOfKey
        // is asked beforehand because it looks at the selection, which the key itself may remove.
        const EditorScope scope(*this, runOfKey(e));
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    // Movement is tried first, and editKey sees only what is left. A key that neither wants is
    // ignored, which lets the parent widget have it.
    if (moveKey(e) || editKey(e)) {
        e->accept();
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------------------
// Input methods

namespace {

/// A commit that takes nothing back is typed text: many input methods hand
/// every key over this way.
bool isTypedCommit(const QInputMethodEvent* e) {
    return e->replacementLength() == 0 && !e->commitString().isEmpty();
}

}  // namespace

// Commits the editor can show go to QPlainTextEdit. One for which needsGrid is true changes the
// mode first, and the same event is then handled by the grid.
void MemoView::inputMethodEvent(QInputMethodEvent* e) {
    if (m_mode == Mode::Editor && !needsGrid(e->commitString())) {
        const EditorScope scope(*this, isTypedCommit(e) ? EditRun::Typing : EditRun::None);
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // A read-only memo is not switched, since the commit will not be inserted:
    // gridInputMethodEvent accepts the event and returns.
    if (m_mode == Mode::Editor && !m_readOnly) enterGrid();
    gridInputMethodEvent(e);
}

void MemoView::gridInputMethodEvent(QInputMethodEvent* e) {
    e->accept();
    if (m_readOnly) return;
    const qsizetype from = std::min(m_anchor, m_cursor), to = std::max(m_anchor, m_cursor);
    if (e->replacementLength() > 0) {
        // Surrounding text that the input method takes back (a composed
        // syllable, say), relative to the cursor.
        const qsizetype start =
            std::clamp<qsizetype>(m_cursor + e->replacementStart(), 0, m_text.size());
        // The length counts from the clamped start, and neither end can leave the text. With the
        // cursor at 4, a replacement start of -2 and a length of 2, the range is 2 to 4. An empty
        // commit string then simply deletes it.
        const qsizetype end =
            std::clamp<qsizetype>(start + e->replacementLength(), start, m_text.size());
        replaceRange(start, end, e->commitString());
    } else if (!e->commitString().isEmpty()) {
        replaceRange(from, to, e->commitString(),
                     isTypedCommit(e) ? EditRun::Typing : EditRun::None);
    }
    // The preedit text is kept apart from m_text, so offsets and surrounding text do not include
    // it until it is committed. It is replaced on each event, and an empty string clears the old
    // one.
    m_preedit = e->preeditString();
    viewport()->update();
}

QVariant MemoView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (m_mode == Mode::Editor) return QPlainTextEdit::inputMethodQuery(query);
    return gridInputMethodQuery(query);
}

QVariant MemoView::gridInputMethodQuery(Qt::InputMethodQuery query) const {
    // The text around the cursor, as much as an input method needs: the
    // paragraph, but not more than a few hundred code units of a hex line.
    constexpr qsizetype kAround = 256;
    // The window reaches around the whole selection, so the cursor and anchor positions below are
    // never negative. With both at 1000 in a text of 5000, it runs from 744 to 1256, and the
    // cursor is reported at 256.
    const qsizetype from = std::max<qsizetype>(0, std::min(m_anchor, m_cursor) - kAround);
    const qsizetype to = std::min<qsizetype>(m_text.size(), std::max(m_anchor, m_cursor) + kAround);
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled() && !m_readOnly;
        case Qt::ImCursorRectangle:
        case Qt::ImAnchorRectangle:
            // cursorRect is in viewport coordinates, but Qt expects those of the widget. Without
            // the shift, the candidate window would be off by the width of the frame.
            return QRectF(cursorRect().translated(viewport()->pos()));
        case Qt::ImFont:
            return font();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImSurroundingText:
            return m_text.mid(from, to - from);
        case Qt::ImCursorPosition:
            // Relative to the start of ImSurroundingText, so both answers must use the same
            // "from". ImAbsolutePosition is the one that counts from the start of the memo.
            return static_cast<int>(m_cursor - from);
        case Qt::ImAnchorPosition:
            return static_cast<int>(m_anchor - from);
        case Qt::ImAbsolutePosition:
            return static_cast<int>(m_cursor);
        case Qt::ImCurrentSelection:
            return selectedText();
        case Qt::ImTextBeforeCursor:
            return m_text.mid(from, m_cursor - from);
        case Qt::ImTextAfterCursor:
            return m_text.mid(m_cursor, to - m_cursor);
        case Qt::ImMaximumTextLength:
            // An invalid value means there is no limit on the length.
            return QVariant();
        case Qt::ImReadOnly:
            return m_readOnly;
        default:
            // QPlainTextEdit is passed over on purpose, as it would answer from its own document
            // and not from m_text.
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---------------------------------------------------------------------------
// Mouse

void MemoView::mousePressEvent(QMouseEvent* e) {
    // In both modes a press ends the current run of edits, so typing after a click is not joined
    // to typing before it.
    m_run = EditRun::None;
    if (m_mode == Mode::Editor) {
        const EditorScope scope(*this, EditRun::None);
        QPlainTextEdit::mousePressEvent(e);
        return;
    }
    bool atRowEnd = false;
    const qsizetype pos = positionAt(e->position().toPoint(), &atRowEnd);
    if (e->button() == Qt::MiddleButton) {
        // A middle click pastes the X primary selection where it points.
        QClipboard* clipboard = QApplication::clipboard();
        const QMimeData* mime = clipboard->mimeData(QClipboard::Selection);
        // Platforms without a primary selection report no support for it, and the MIME data may be
        // null. moveTo drops the old selection before the insertion, so the pasted text is added
        // and does not replace what was selected.
        if (!m_readOnly && clipboard->supportsSelection() && mime && mime->hasText()) {
            moveTo(pos, false, atRowEnd);
            insertText(mime->text());
        }
        e->accept();
        return;
    }
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const qsizetype from = std::min(m_anchor, m_cursor), to = std::max(m_anchor, m_cursor);
    // Only a press strictly inside counts. With 3 to 8 selected, positions 4 to 7 wait for a
    // possible drag, while 3 and 8 place the cursor at once. Shift always extends the selection
    // instead.
    if (!(e->modifiers() & Qt::ShiftModifier) && from < to && pos > from && pos < to) {
        // Perhaps the start of a drag of the selection: decided by the move.
        m_mayDragSelection = true;
        // The selection stays untouched until the pointer has moved far enough for mouseMoveEvent
        // to start the drag, or the button is released and mouseReleaseEvent puts the cursor
        // there.
        m_pressAt = e->position().toPoint();
        return;
    }
    moveTo(pos, e->modifiers() & Qt::ShiftModifier, atRowEnd);
    m_goalX = -1;
    m_dragging = true;
    // Remembered for the timer, which goes on extending the selection while the pointer rests
    // outside the viewport and sends no more moves.
    m_lastMouse = e->position().toPoint();
}

void MemoView::mouseMoveEvent(QMouseEvent* e) {
    if (m_mode == Mode::Editor) {
        // A drag of the selection starts here, and a move to another
        // program takes the selection out before it returns.
        const EditorScope scope(*this, EditRun::None);
        QPlainTextEdit::mouseMoveEvent(e);
        return;
    }
    if (m_mayDragSelection && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_pressAt).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared before the drag begins, because dragSelection does not return until the drop,
        // and events that arrive meanwhile must not start a second drag.
        m_mayDragSelection = false;
        dragSelection();
        return;
    }
    if (!m_dragging || !(e->buttons() & Qt::LeftButton)) return;
    m_lastMouse = e->position().toPoint();
    const bool outside = m_lastMouse.y() < 0 || m_lastMouse.y() >= viewport()->height();
    // Started only if it is not running already. Restarting it on each move would put off the tick
    // for as long as the pointer keeps moving in less than 50 ms steps.
    if (outside && !m_autoScroll.isActive()) m_autoScroll.start(50, this);
    if (!outside) m_autoScroll.stop();
    bool atRowEnd = false;
    const qsizetype pos = positionAt(m_lastMouse, &atRowEnd);
    moveTo(pos, true, atRowEnd);
}

void MemoView::mouseReleaseEvent(QMouseEvent* e) {
    if (m_mode == Mode::Editor) {
        const EditorScope scope(*this, EditRun::None);
        QPlainTextEdit::mouseReleaseEvent(e);
        return;
    }
    if (e->button() == Qt::LeftButton && m_mayDragSelection) {
        // A click inside the selection, not a drag: the cursor goes there.
        m_mayDragSelection = false;
        bool atRowEnd = false;
        const qsizetype pos = positionAt(e->position().toPoint(), &atRowEnd);
        moveTo(pos, false, atRowEnd);
        return;
    }
    if (e->button() == Qt::LeftButton) {
        // The primary selection is offered once at the end of the drag, not for each position the
        // pointer passes.
        if (m_dragging) offerPrimarySelection();
        m_dragging = false;
        m_autoScroll.stop();
    }
}

void MemoView::dragSelection() {
    // The selection as text; moved out (taken from the memo) when another
    // program asks for a move. A drop on the memo itself is a copy.
    auto* drag = new QDrag(this);
    drag->setMimeData(createMimeDataFromSelection());
    const Qt::DropActions actions = m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction;
    // exec runs its own event loop until the drag ends, so the memo can have changed by the time
    // it returns. That is why the selection is checked again before anything is removed.
    const Qt::DropAction done = drag->exec(actions, Qt::CopyAction);
    const bool here = drag->target() == this || drag->target() == viewport();
    // Inserting an empty string removes the selection. Drops on the memo or its viewport are left
    // out, since there the text has only been copied to a new place.
    if (done == Qt::MoveAction && !here && !m_readOnly && hasSelection()) insertText(QString());
}

void MemoView::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    // The first press has already set one of these flags. With both cleared, the release that
    // follows neither moves the cursor nor offers a selection.
    m_dragging = false;
    m_mayDragSelection = false;
    if (onDoubleClick) onDoubleClick();
}

void MemoView::wheelEvent(QWheelEvent* e) {
    if (m_mode == Mode::Editor)
        QPlainTextEdit::wheelEvent(e);
    else
        QAbstractScrollArea::wheelEvent(e);
}

// ---------------------------------------------------------------------------
// Drag and drop: the editor's own; the grid takes text dropped on it

void MemoView::dragEnterEvent(QDragEnterEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::dragEnterEvent(e);
        return;
    }
    if (!m_readOnly && e->mimeData()->hasText()) e->acceptProposedAction();
}

void MemoView::dragMoveEvent(QDragMoveEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::dragMoveEvent(e);
        return;
    }
    if (moveToGridDrop(e)) e->acceptProposedAction();
}

// Shared by the drag move and the drop. The text cursor follows the pointer to show where the text
// would land, and the final call leaves it at the point of insertion. On false the event has
// already been ignored.
bool MemoView::moveToGridDrop(QDropEvent* e) {
    if (m_readOnly || !e->mimeData()->hasText()) {
        e->ignore();
        return false;
    }
    bool atRowEnd = false;
    moveTo(positionAt(e->position().toPoint(), &atRowEnd), false, atRowEnd);
    return true;
}

void MemoView::dropEvent(QDropEvent* e) {
    if (m_mode == Mode::Editor) {
        const EditorScope scope(*this, EditRun::None);
        QPlainTextEdit::dropEvent(e);
        return;
    }
    if (!moveToGridDrop(e)) return;
    // Reported as a copy whatever was proposed, so the source keeps its text. A drag from this
    // same memo then sees no move in dragSelection either.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    insertText(e->mimeData()->text());
    // A drop can come from another window and does not by itself give the memo the keyboard, so
    // typing could not go on from there without this.
    setFocus(Qt::MouseFocusReason);
}

// ---------------------------------------------------------------------------
// Menu

QMenu* MemoView::createStandardContextMenu(QPoint) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A read-only memo keeps Copy and Select All. The entries that would change the text are shown
    // but disabled.
    const bool editable = !m_readOnly;
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, bool enabled,
                            auto&& run) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        // The shortcut is there to be displayed. Limited to the menu, it does not compete with the
        // keys that keyPressEvent handles for the memo.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, run);
    };
    // mimeData may be null, so it is checked before hasText. The answer holds for the moment the
    // menu is built and is not updated while it is open.
    const bool clip =
        QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    add(QCoreApplication::translate("Memo", "&Undo"), QKeySequence::Undo, editable && canUndo(),
        [this] { undo(); });
    add(QCoreApplication::translate("Memo", "&Redo"), QKeySequence::Redo, editable && canRedo(),
        [this] { redo(); });
    menu->addSeparator();
    add(QCoreApplication::translate("Memo", "Cu&t"), QKeySequence::Cut, editable && hasSelection(),
        [this] { cut(); });
    add(QCoreApplication::translate("Memo", "&Copy"), QKeySequence::Copy, hasSelection(),
        [this] { copy(); });
    add(QCoreApplication::translate("Memo", "&Paste"), QKeySequence::Paste, editable && clip,
        [this] { paste(); });
    // Needs a selection, unlike the Delete key, which also removes the character after the cursor.
    add(QCoreApplication::translate("Memo", "Delete"), QKeySequence::Delete,
        editable && hasSelection(), [this] { insertText(QString()); });
    menu->addSeparator();
    add(QCoreApplication::translate("Memo", "Select All"), QKeySequence::SelectAll,
        !m_text.isEmpty(), [this] { selectAll(); });
    return menu;
}

void MemoView::contextMenuEvent(QContextMenuEvent* e) {
    // popup returns at once, and the menu lives on until it is closed.
    createStandardContextMenu()->popup(e->globalPos());
}

// ---------------------------------------------------------------------------
// Focus, timers, geometry: the editor's own, or the grid's

void MemoView::focusInEvent(QFocusEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::focusInEvent(e);
        return;
    }
    QAbstractScrollArea::focusInEvent(e);
    restartBlink();
    viewport()->update();
}

void MemoView::focusOutEvent(QFocusEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::focusOutEvent(e);
        return;
    }
    QAbstractScrollArea::focusOutEvent(e);
    m_blink.stop();
    // The release may go to another widget once the focus is lost, so the drag ends here.
    // Otherwise the timer would go on scrolling and selecting.
    m_dragging = false;
    m_autoScroll.stop();
    viewport()->update();
}

void MemoView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == m_blink.timerId()) {
        m_cursorOn = !m_cursorOn;
        // One pixel more on each side, so that what is drawn at the very edge of the cursor's
        // rectangle is repainted too.
        viewport()->update(cursorRect().adjusted(-1, 0, 1, 0));
    } else if (e->timerId() == m_autoScroll.timerId()) {
        QScrollBar* bar = verticalScrollBar();
        // One step per tick, upwards if the pointer is above the viewport and downwards otherwise.
        // After the scroll the same point lies over another row, so positionAt gives a new offset
        // and the selection grows with the mouse at rest.
        bar->setValue(bar->value() + (m_lastMouse.y() < 0 ? -1 : 1));
        bool atRowEnd = false;
        const qsizetype pos = positionAt(m_lastMouse, &atRowEnd);
        moveTo(pos, true, atRowEnd);
    } else {
        // Timers that are not the memo's two belong to the base classes, which would stop working
        // without this call.
        QPlainTextEdit::timerEvent(e);
    }
}

void MemoView::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // In the editor too: the grid's cells are ready for a change of mode.
        updateMetrics();
        // The new cell sizes must be in place before the rows are laid out again, so the order of
        // these two calls matters.
        relayout();
    }
    if (m_mode == Mode::Editor) return;
    // Enabled, palette and active-window changes only repaint the visible rows.
    updateScrollBar();
    viewport()->update();
}

void MemoView::resizeEvent(QResizeEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::resizeEvent(e);
        relayout();  // the grid's columns, ready for a change of mode
        return;
    }
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

void MemoView::showEvent(QShowEvent* e) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::showEvent(e);
        return;
    }
    QAbstractScrollArea::showEvent(e);
    updateScrollBar();
}

void MemoView::scrollContentsBy(int dx, int dy) {
    if (m_mode == Mode::Editor) {
        QPlainTextEdit::scrollContentsBy(dx, dy);
        return;
    }
    // The distances are not used in the grid: the whole viewport is repainted at the new scroll
    // position, with no pixels shifted.
    viewport()->update();
}

}  // namespace tessarn::gui
