// The memo: a plain-text field for messages of any size.
//
// Two ways of showing the same text. Everyday messages are edited by Qt's own
// plain-text editor (the editor mode), which shapes Arabic and Hebrew, orders
// bidirectional text, keeps combining marks on their letters, gives wide
// characters their width and serves input methods, drag and drop and the X
// primary selection as every other text field of the desktop does.
//
// That editor lays a paragraph out as a whole on the GUI thread, and its cost
// grows with every line as well: Encrypt and Decrypt put one unbroken line of
// hex text into the memo, 2 characters per byte and doubled again by every
// cipher layer, so a 2 MiB message under a cascade is a single 16 M character
// line, whose layout alone would block the window for a long time, and longer
// again through the window's lock and unlock. Texts past the editor's limits
// (see Limits) are shown on a grid of cells instead (the grid mode): row
// breaks follow from counting cells alone (see MemoLayout), are found in one
// linear pass, and only the visible rows are drawn; nothing depends on the
// palette, the enabled state or the focus. A row of ASCII, what huge texts
// are made of, places each glyph in its cell (so a face that is not
// monospace serves too); any other visible row is shaped and ordered as a
// line of its own, as the editor would draw it, and the caret, the
// selection and the mouse follow the shaped line.
//
// Whatever the mode, the text is held here as one QString, exactly as the
// record has it (lines joined by LF): the editor's document only mirrors it,
// and texts with characters that the document would turn into something else
// (a lone CR, U+2029, the document's frame marks) or could not show (U+0000
// and the other C0 controls, which the grid draws as marked symbols) stay on
// the grid. The mode changes with the text, never the text with the mode, and
// the history of edits (undo and redo) is the memo's own across both modes.
#pragma once

#include "gui/memo_layout.h"

#include <QBasicTimer>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class QMenu;
class QMimeData;

namespace tessarn::gui {

/// A text made ready to be shown by a memo, on any thread: the grid's rows
/// are laid out beforehand when the text goes onto the grid.
struct PreparedMemo {
    QString text;
    std::optional<MemoLayout> rows;
};

class MemoView : public QPlainTextEdit {
public:
    enum class Mode { Editor, Grid };
    /// What the editor mode takes; beyond any of them the text goes to the
    /// grid. An edit on the grid returns to the editor at half of each.
    /// The editor's cost grows steeply with the longest line and with every
    /// line, and pasting over a text and undoing that lays out both, so each
    /// limit is about half of what one showing would allow (bench_memo holds
    /// the steps at these sizes to their limits).
    struct Limits {
        qsizetype total = 512 * 1024;  // code units
        qsizetype line = 10'000;       // code units in one line
        qsizetype lines = 8192;
    };

    explicit MemoView(QWidget* parent = nullptr);
    ~MemoView() override;

    /// Replaces the text (no change callback); the cursor goes to the start.
    /// Inside an UndoablePush it is one user edit that undo takes back.
    void setPlainText(const QString& text);
    /// The same with a prepared text: its rows are taken when the memo still
    /// has the shape they were made for, else laid out again.
    void setPlainText(PreparedMemo prepared);
    const QString& toPlainText() const { return m_text; }

    /// While one lives, pushes of the memo's text are user edits: the window
    /// empties the memo on a double click, and Ctrl+Z brings the text back.
    class UndoablePush {
    public:
        explicit UndoablePush(MemoView& memo) : m_memo(memo) { ++m_memo.m_undoablePushes; }
        ~UndoablePush() { --m_memo.m_undoablePushes; }
        UndoablePush(const UndoablePush&) = delete;
        UndoablePush& operator=(const UndoablePush&) = delete;

    private:
        MemoView& m_memo;
    };

    /// What making a text ready for this memo depends on (read on the GUI
    /// thread, used on any).
    struct Shape {
        Limits limits;
        bool gridOnly = false;
        int columns = 80;
    };
    Shape shape() const;
    /// Lays out `text` as a memo of `shape` would show it; safe on any thread.
    static PreparedMemo prepare(QString text, const Shape& shape);

    Mode mode() const { return m_mode; }
    /// Keeps the memo on the grid whatever the text (the grid's own tests).
    void setGridOnly(bool gridOnly);
    void setLimits(const Limits& limits);
    const Limits& limits() const { return m_limits; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    qsizetype cursorPosition() const;
    qsizetype anchorPosition() const;
    /// Moves the cursor; with keepAnchor the selection grows or shrinks.
    void setCursorPosition(qsizetype pos, bool keepAnchor = false);
    bool hasSelection() const { return anchorPosition() != cursorPosition(); }
    QString selectedText() const;
    void selectAll();
    void copy();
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

    /// The grid: the first row shown and how many rows fit.
    qsizetype firstVisibleRow() const;
    int visibleRows() const;
    const MemoLayout& layout() const { return m_layout; }
    /// Where a position shows, in viewport coordinates, in either mode.
    QRect rectAt(qsizetype pos) const;
    /// The position under a viewport point, in either mode.
    qsizetype positionAtPoint(QPoint viewportPos) const;

    /// A double click is an event of the window of its own, not a word selection.
    std::function<void()> onDoubleClick;
    /// Runs after every change the user makes to the text.
    std::function<void()> onEdited;

    /// How the grid shows a code unit that has no glyph of its own: the
    /// control pictures for C0 controls and DEL (or, where the font has none,
    /// the code in hex), marked; 0 for one it draws as it is.
    static char16_t markedSymbol(char16_t c);
    /// True when the editor's document would not hold or show `text` exactly.
    static bool needsGrid(QStringView text);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    friend class MemoAccessible;
    static constexpr int kMargin = 3;  // between the frame and the grid, in pixels
    struct Edit {
        qsizetype pos;
        QString removed, inserted;
        // The grid's rows of the removed or the inserted text where it is
        // the whole text, as the last undo or redo left them: taking them
        // back is a swap, not a layout of the whole text.
        std::optional<MemoLayout> removedRows = {}, insertedRows = {};
    };
    /// Edits that undo takes back together: characters typed one after
    /// another, and Backspaces or Deletes one after another.
    enum class EditRun { None, Typing, Deleting };
    /// Events the editor handles are one user edit each, however many
    /// changes of its document they make.
    class EditorScope {
    public:
        EditorScope(MemoView& memo, EditRun run);
        ~EditorScope();
        EditorScope(const EditorScope&) = delete;
        EditorScope& operator=(const EditorScope&) = delete;

    private:
        MemoView& m_memo;
        EditRun m_run;
    };

    // Modes (memo_view_editor.cpp).
    bool fitsEditor(QStringView text, bool returning) const {
        return fits(text, m_limits, returning);
    }
    static bool fits(QStringView text, const Limits& limits, bool returning);
    void chooseMode(bool returning);
    /// With takeCursor, the grid's cursor is where the editor's was.
    void enterGrid(bool takeCursor = true, std::optional<MemoLayout> rows = {});
    /// The grid's rows of the whole text: `rows` when made for its columns.
    void layOutAll(std::optional<MemoLayout> rows);
    void enterEditor();
    void documentChanged(int pos, int removed, int added);
    QString documentText(qsizetype pos, qsizetype count) const;
    void endEditorScope(EditRun run);
    void setEditorCursor(qsizetype anchor, qsizetype cursor);

    // Text and history (memo_view.cpp).
    void replaceRange(qsizetype from, qsizetype to, const QString& with,
                      EditRun run = EditRun::None);
    void record(Edit edit, EditRun run);
    /// Whether the record joins `edit` to the last edit, its run going on.
    bool joinsLastEdit(const Edit& edit, EditRun run) const;
    /// With `oldRows`, an edit of the whole text keeps the grid's rows of
    /// the text it replaces there, and takes `newRows` for the new one.
    void applyEdit(qsizetype pos, qsizetype removed, const QString& inserted,
                   std::optional<MemoLayout>* oldRows = nullptr,
                   std::optional<MemoLayout>* newRows = nullptr);
    void clearHistory();
    /// On the grid: false (and the event ignored) where the memo takes no
    /// drop; else the cursor goes to the drop's place.
    bool moveToGridDrop(QDropEvent* e);
    void deleteOrSelection(qsizetype from, qsizetype to, EditRun run = EditRun::None);
    void announceChange(qsizetype pos, const QString& removed, const QString& inserted);
    void announceCursor();
    void offerPrimarySelection();
    static void wipe(QString& s);
    static QString withLineFeeds(const QString& s);
    static void installAccessibleFactory();

    // The grid (memo_view_grid.cpp, memo_view_input.cpp, memo_view_paint.cpp).
    void updateMetrics();
    void placeAsciiGlyphs();
    void relayout();
    void updateScrollBar();
    bool gridEvent(QEvent* e);
    bool editKey(QKeyEvent* e);
    bool moveKey(QKeyEvent* e);
    static bool isShortcutWeTake(QKeyEvent* e);
    static bool isTypedText(QKeyEvent* e);
    /// The run a key's edit belongs to: typed text, or a Backspace or Delete
    /// of one character (with nothing selected).
    EditRun runOfKey(QKeyEvent* e) const;
    void gridInputMethodEvent(QInputMethodEvent* e);
    void dragSelection();
    QVariant gridInputMethodQuery(Qt::InputMethodQuery query) const;
    void moveTo(qsizetype pos, bool keepAnchor, bool atRowEnd = false);
    void moveRows(qsizetype rows, bool keepAnchor);
    qsizetype wordBoundary(qsizetype pos, int direction) const;
    qsizetype stepChar(qsizetype pos, int direction) const;
    qsizetype positionAt(QPoint viewportPos, bool* atRowEnd) const;
    // Rows as drawn (memo_view_shaped.cpp): x from the grid's left edge.
    struct ShapedRow {
        QString text;  // the row's characters, controls as their pictures
        QTextLayout layout;
        qreal left = 0;   // where the line starts
        qreal scale = 1;  // narrows a line wider than the row
        ShapedRow() = default;
        ShapedRow(const ShapedRow&) = delete;
        ShapedRow& operator=(const ShapedRow&) = delete;
        ~ShapedRow();
    };
    /// The shaped line of a row with characters beyond ASCII; null for a
    /// row of ASCII, which keeps one cell per character.
    const ShapedRow* shapedRow(qsizetype row) const;
    void forgetShapes() const;
    qreal xAt(qsizetype row, qsizetype pos) const;
    qsizetype positionInRow(qsizetype row, qreal x) const;
    bool drawShapedRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group,
                       const QColor& mark);
    QRect cursorRect() const;
    qsizetype cursorRow() const;
    void scrollToCursor();
    void restartBlink();
    void drawRow(QPainter& p, qsizetype row, int y, QPalette::ColorGroup group);
    void drawCells(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline,
                   const QColor& text, const QColor& markBack);
    void drawAscii(QPainter& p, qsizetype from, qsizetype to, qreal x, int baseline);
    void drawInCell(QPainter& p, qreal x, int baseline, const QString& glyph);
    void drawMark(QPainter& p, const QRectF& cell, char16_t c, char16_t symbol, const QColor& back);
    void drawPreedit(QPainter& p, QPalette::ColorGroup group);
    void paintGrid();
    void paintFrame();

    QString m_text;  // the memo's text in both modes
    Mode m_mode = Mode::Editor;
    bool m_gridOnly = false;
    Limits m_limits;
    std::vector<Edit> m_undo, m_redo;
    EditRun m_run = EditRun::None;  // the run the last edit began or went on
    int m_undoablePushes = 0;
    bool m_syncing = false;  // the memo itself is writing the editor's document
    int m_scopes = 0;
    QString m_scopeBefore;  // the text when the outermost editor scope began
    std::pair<qsizetype, qsizetype> m_scopeSelection;  // anchor and cursor then
    bool m_readOnly = false;

    // The grid's state.
    MemoLayout m_layout;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    bool m_atRowEnd = false;  // the cursor shows at the end of a wrapped row
    qreal m_goalX = -1;       // kept by up/down moves
    bool m_cursorOn = true;
    bool m_dragging = false;
    bool m_mayDragSelection = false;  // pressed inside the selection, not moved yet
    QPoint m_pressAt;
    QPoint m_lastMouse;
    QString m_preedit;  // an input method's text in the making, drawn at the cursor
    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    qreal m_cell = 7;
    int m_rowHeight = 14;
    int m_ascent = 11;
    // Printable ASCII as glyphs of the memo's face, each placed in its cell;
    // index 0 where the face has none or it is wider than a cell.
    static constexpr char16_t kFirstAscii = 0x20, kLastAscii = 0x7E;
    struct AsciiGlyph {
        quint32 index = 0;
        qreal offset = 0;  // from the cell's left edge
    };
    QRawFont m_rawFont;
    std::array<AsciiGlyph, kLastAscii - kFirstAscii + 1> m_ascii{};
    // The visible rows' shaped lines, by where the row starts; dropped with
    // every change of the text, the font or the columns.
    mutable std::unordered_map<qsizetype, std::unique_ptr<ShapedRow>> m_shaped;
};

}  // namespace tessarn::gui
