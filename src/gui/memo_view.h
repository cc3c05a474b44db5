// The memo: a plain-text field for messages of any size.
//
// Why not QPlainTextEdit: Encrypt and Decrypt put one unbroken line of hex
// text into the memo, 2 characters per byte and doubled again by every cipher
// layer, so a 2 MiB message under a cascade is a single 16 M character line.
// QTextDocument lays a paragraph out as a whole, with full shaping, on the GUI
// thread, and does it again when the palette changes (the window's lock): a
// 100 KB message blocked the window for about two minutes, and no wrap mode
// avoids it, since even without wrapping the paragraph is one text layout.
//
// This view keeps the text as one QString and draws it on a monospace grid of
// one cell per code unit. Row breaks then follow from counting alone (see
// MemoLayout), are found in one linear pass, and only the visible rows are
// drawn; nothing depends on the palette, the enabled state or the focus. The
// text is never touched by the layout: no display break enters it, and what
// is copied is exactly what is held.
#pragma once

#include "gui/memo_layout.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace tessarn::gui {

class MemoView : public QAbstractScrollArea {
public:
    explicit MemoView(QWidget* parent = nullptr);
    ~MemoView() override;

    /// Replaces the text (no change callback); the cursor goes to the start.
    void setPlainText(const QString& text);
    const QString& toPlainText() const { return m_text; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    qsizetype cursorPosition() const { return m_cursor; }
    /// Moves the cursor; with keepAnchor the selection grows or shrinks.
    void setCursorPosition(qsizetype pos, bool keepAnchor = false);
    bool hasSelection() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    void selectAll();
    void copy() const;
    void cut();
    void paste();
    /// Replaces the selection (or inserts at the cursor) as a user edit.
    void insertText(const QString& text);
    /// Takes back the last user edit, or makes it again; a push of the
    /// window's text starts a new history.
    void undo();
    void redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    /// The edit menu (deleted when closed), for a caller that adds entries of
    /// its own; the position is not used.
    QMenu* createStandardContextMenu(QPoint position = {});

    /// The first row shown and how many rows fit.
    qsizetype firstVisibleRow() const;
    int visibleRows() const;
    const MemoLayout& layout() const { return m_layout; }

    /// A double click is an event of the window of its own, not a word selection.
    std::function<void()> onDoubleClick;
    /// Runs after every change the user makes to the text.
    std::function<void()> onEdited;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static constexpr int kMargin = 3;  // between the frame and the grid, in pixels
    void updateMetrics();
    void relayout();
    void updateScrollBar();
    bool editKey(QKeyEvent* e);
    bool moveKey(QKeyEvent* e);
    static bool isShortcutWeTake(QKeyEvent* e);
    struct Edit {
        qsizetype pos;
        QString removed, inserted;
    };
    void replaceRange(qsizetype from, qsizetype to, const QString& with, bool typed = false);
    void applyEdit(qsizetype pos, qsizetype removed, const QString& inserted);
    void clearHistory();
    void deleteOrSelection(qsizetype from, qsizetype to);
    void moveTo(qsizetype pos, bool keepAnchor, bool atRowEnd = false);
    void moveRows(qsizetype rows, bool keepAnchor);
    qsizetype wordBoundary(qsizetype pos, int direction) const;
    qsizetype stepChar(qsizetype pos, int direction) const;
    qsizetype positionAt(QPoint viewportPos, bool* atRowEnd) const;
    QRect cursorRect() const;
    qsizetype cursorRow() const;
    void ensureCursorVisible();
    void restartBlink();
    void drawRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group);
    void drawCells(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline);
    static void wipe(QString& s);

    QString m_text;
    MemoLayout m_layout;
    std::vector<Edit> m_undo, m_redo;
    bool m_typing = false;  // the next typed character joins the last edit
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    bool m_atRowEnd = false;  // the cursor shows at the end of a wrapped row
    int m_goalColumn = -1;    // kept by up/down moves
    bool m_readOnly = false;
    bool m_cursorOn = true;
    bool m_dragging = false;
    QPoint m_lastMouse;
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    qreal m_cell = 7;
    int m_rowHeight = 14;
    int m_ascent = 11;
};

}  // namespace tessarn::gui
