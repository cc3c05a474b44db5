/*
 * Sits in Qt's chain of accessibility update handlers and replaces the text in insert, remove and
 * update events of line edits whose echo mode is not Normal. The first living object hooks the
 * handler in and the last one unhooks it. In between, each event enters at handle(), which passes
 * either the original or a masked copy to forward().
 */
#include "gui/masked_events.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tessarn::gui {

namespace {

QAccessible::UpdateHandler g_next = nullptr;  // where masked events go on to
int g_installed = 0;                          // living MaskedTextEvents

/// The line edit an event is of, when it masks its text.
const QLineEdit* maskedLineEdit(const QAccessibleEvent* event) {
    const auto* edit = qobject_cast<const QLineEdit*>(event->object());
    // A null object or another class fails the cast and gives null, so the caller passes its event
    // on untouched.
    return edit && edit->echoMode() != QLineEdit::Normal ? edit : nullptr;
}

/// What the field shows for `text`: its masking character for each
/// character, or nothing.
QString mask(const QLineEdit& edit, const QString& text) {
    if (edit.echoMode() == QLineEdit::NoEcho) return {};
    QStyleOptionFrame option;
    option.initFrom(&edit);
    const int ch = edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, &edit);
    // One mask character per UTF-16 unit keeps lengths in step with the event's positions: a
    // surrogate pair gives two.
    return QString(text.size(), QChar(static_cast<char16_t>(ch)));
}

}  // namespace

MaskedTextEvents::MaskedTextEvents() {
    // Only the step from 0 to 1 installs; a second install would return handle itself as g_next,
    // and forward() would then call it without end.
    if (g_installed++ == 0) g_next = QAccessible::installUpdateHandler(&handle);
}

MaskedTextEvents::~MaskedTextEvents() {
    if (--g_installed == 0) {
        QAccessible::installUpdateHandler(g_next);
        g_next = nullptr;
    }
}

void MaskedTextEvents::forward(QAccessibleEvent* event) {
    if (g_next) {
        g_next(event);
        return;
    }
    // Without a handler Qt hands the event to the platform's bridge.
    QAccessible::installUpdateHandler(nullptr);
    // With handle still installed, this call would come straight back here.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&handle);
}

void MaskedTextEvents::handle(QAccessibleEvent* event) {
    const QLineEdit* edit = maskedLineEdit(event);
    if (!edit) {
        forward(event);
        return;
    }
    QObject* object = event->object();
    switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
            QAccessibleTextInsertEvent masked(object, e->changePosition(),
                                              mask(*edit, e->textInserted()));
            // The constructor derives a cursor from position plus text length. For "abc" inserted
            // at 4 under NoEcho that gives 4, not the field's 7, so the original is copied.
            masked.setCursorPosition(e->cursorPosition());
            forward(&masked);
            return;
        }
        case QAccessible::TextRemoved: {
            const auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
            QAccessibleTextRemoveEvent masked(object, e->changePosition(),
                                              mask(*edit, e->textRemoved()));
            masked.setCursorPosition(e->cursorPosition());
            forward(&masked);
            return;
        }
        case QAccessible::TextUpdated: {
            const auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
            QAccessibleTextUpdateEvent masked(object, e->changePosition(),
                                              mask(*edit, e->textRemoved()),
                                              mask(*edit, e->textInserted()));
            masked.setCursorPosition(e->cursorPosition());
            forward(&masked);
            return;
        }
        default:
            forward(event);
    }
}

}  // namespace tessarn::gui
