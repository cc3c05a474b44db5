// The memo for assistive technology: an editable text (read-only while the
// memo is) with its text, caret and selection, in either mode, and the events
// of the grid's changes (the editor announces its own).
#include "gui/memo_view.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

namespace tessarn::gui {

// Keeps no state of its own: each query reads the memo, so the answers hold in both modes. Changes
// go through the memo's public methods, and so follow the same rules as the user's.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(MemoView* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The result is an untyped pointer, so the cast has to pick the right base first; the
        // bases of this class lie at different addresses.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        // Offered only while the memo can be edited; otherwise the query goes on to the base
        // class.
        if (t == QAccessible::EditableTextInterface && !memo()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = !memo()->isReadOnly();
        s.readOnly = memo()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return memo()->toPlainText();
        return QAccessibleWidget::text(t);
    }

    // Selection and caret.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // There is at most one selection, with index 0; other indexes and an empty selection leave
        // both ends at 0.
        if (index != 0 || !memo()->hasSelection()) return;
        const qsizetype a = memo()->anchorPosition(), c = memo()->cursorPosition();
        *start = static_cast<int>(std::min(a, c));
        *end = static_cast<int>(std::max(a, c));
    }
    int selectionCount() const override { return memo()->hasSelection() ? 1 : 0; }
    // A second selection can't exist, so adding one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Moving the cursor to where it is, without keeping the anchor, collapses the selection and
    // leaves the cursor in place.
    void removeSelection(int) override { memo()->setCursorPosition(memo()->cursorPosition()); }
    void setSelection(int, int start, int end) override {
        // The first call puts the anchor at start and the second extends to end, so the cursor
        // ends up at end even when that lies before start.
        memo()->setCursorPosition(start);
        memo()->setCursorPosition(end, true);
    }
    int cursorPosition() const override { return static_cast<int>(memo()->cursorPosition()); }
    void setCursorPosition(int position) override { memo()->setCursorPosition(position); }

    // Text and geometry.
    QString text(int start, int end) const override {
        const QString& t = memo()->toPlainText();
        // The start is clamped first because it is the lower bound for the end: with 10
        // characters, a request for 4 to 2 becomes 4 to 4 and gives an empty string.
        start = std::clamp(start, 0, static_cast<int>(t.size()));
        end = std::clamp(end, start, static_cast<int>(t.size()));
        return t.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(memo()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        const QRect r = memo()->rectAt(offset);
        // rectAt answers in viewport coordinates, while assistive technology expects screen
        // coordinates.
        return QRect(memo()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint at = memo()->viewport()->mapFromGlobal(point);
        // Checked here because positionAtPoint gives a text position, and a point outside the text
        // area has to give -1.
        if (!memo()->viewport()->rect().contains(at)) return -1;
        return static_cast<int>(memo()->positionAtPoint(at));
    }
    // Moves the cursor to bring the place into view, which also drops the selection; the end is
    // not used.
    void scrollToSubstring(int start, int) override { memo()->setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        // Plain text has no formatting, so the whole text is reported as one run without
        // attributes.
        return {};
    }

    // Editing, as the user would.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        // Tested before the selection is touched, so a refused change leaves the cursor where it
        // was.
        if (memo()->isReadOnly()) return;
        setSelection(0, start, end);
        // Replacing the selection this way records one edit that undo can take back. With equal
        // offsets the selection is empty, and the text is simply inserted.
        memo()->insertText(text);
    }

private:
    // The constructor accepts nothing but a MemoView, so the cast needs no check.
    MemoView* memo() const { return static_cast<MemoView*>(widget()); }
};

namespace {

// Goes by the object's C++ type, as MemoView declares no Q_OBJECT and its meta-object carries the
// name of the Qt base class. A null result lets Qt try its other factories.
QAccessibleInterface* memoInterface(const QString&, QObject* object) {
    if (auto* memo = dynamic_cast<MemoView*>(object)) return new MemoAccessible(memo);
    return nullptr;
}

}  // namespace

void MemoView::installAccessibleFactory() {
    // Every memo's constructor comes here, but the static initialiser installs the factory once
    // per process.
    static const bool installed = [] {
        QAccessible::installFactory(memoInterface);
        return true;
    }();
    (void)installed;
}

void MemoView::announceChange(qsizetype pos, const QString& removed, const QString& inserted) {
    if (!QAccessible::isActive()) return;
    const int at = static_cast<int>(pos);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent e(this, at, inserted);
        QAccessible::updateAccessibility(&e);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent e(this, at, removed);
        QAccessible::updateAccessibility(&e);
    } else {
        QAccessibleTextUpdateEvent e(this, at, removed, inserted);
        QAccessible::updateAccessibility(&e);
    }
    // Sent after the change, so that the positions refer to the text the listener now knows.
    announceCursor();
}

void MemoView::announceCursor() {
    // In the editor mode Qt's editor reports its own cursor, and m_cursor is not the one in use.
    if (!QAccessible::isActive() || m_mode != Mode::Grid) return;
    // The selection is reported from its lower end to its upper; the cursor event that follows
    // tells which end moves.
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(std::min(m_anchor, m_cursor)),
                                            static_cast<int>(std::max(m_anchor, m_cursor)));
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent cursor(this, static_cast<int>(m_cursor));
    QAccessible::updateAccessibility(&cursor);
}

}  // namespace tessarn::gui
