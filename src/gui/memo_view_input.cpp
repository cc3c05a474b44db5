// The memo view's keyboard, input method, mouse and context menu.
#include "gui/memo_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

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

}  // namespace tessarn::gui
