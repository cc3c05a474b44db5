#include "gui/clipboard.h"

#include "gui/qt_frontend.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

#include <algorithm>

namespace tessarn::gui {

using app::Control;

KeyClipboard::KeyClipboard(QObject* context)
    : m_context(context), m_delayMs(QtFrontEnd::kClipboardClearMs) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, context, [this] { clearIfStillOurs(); });
}

// Drops only the remembered text; the clipboard itself stays as it is. Whoever wants it emptied
// calls clearIfStillOurs first, as closing the window does.
KeyClipboard::~KeyClipboard() {
    forget();
}

// The mark comes first among the formats offered: a Wayland compositor that
// keeps the clipboard of a program that lets go of it keeps the first format
// alone (weston does), so what it keeps of a cleared key is the mark.
QMimeData* KeyClipboard::secretMimeData(const QString& text) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kPasswordManagerHint), QByteArrayLiteral("secret"));
    data->setText(text);
    return data;
}

void KeyClipboard::copySecret(const QString& text) {
    // Stops the timer of an earlier copy, so the delay counts from the newest one.
    forget();
    m_copied = text;
    QGuiApplication::clipboard()->setMimeData(secretMimeData(text));
    m_timer.start(m_delayMs);
}

void KeyClipboard::copyPlain(const QString& text) {
    // Without this, a timer still running for an earlier secret could remove the plain text if
    // both happen to be equal.
    forget();
    QGuiApplication::clipboard()->setText(text);
}

namespace {

bool owns(const QClipboard& clipboard, QClipboard::Mode mode) {
    return mode == QClipboard::Selection ? clipboard.ownsSelection() : clipboard.ownsClipboard();
}

// Empties the clipboard or the X primary selection if it holds the secret.
// Another program may hold it there (a terminal the key was pasted into and
// selected in): taking the selection over is the only way to empty it.
void clearIfHolds(QClipboard::Mode mode, const QString& secret) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return;
    if (clipboard->text(mode) != secret) return;
    if (!owns(*clipboard, mode)) clipboard->setMimeData(new QMimeData, mode);
    clipboard->clear(mode);
}

}  // namespace

void KeyClipboard::clearIfStillOurs() {
    m_timer.stop();
    // With nothing remembered, the comparison would match a clipboard without text, such as one
    // holding an image, and wipe it.
    if (m_copied.isEmpty()) return;
    clearIfHolds(QClipboard::Clipboard, m_copied);
    clearIfHolds(QClipboard::Selection, m_copied);
    forget();
}

// Call once, as each call adds connections. The fields are not owned and must outlive their use
// here. The connections end with m_context, not with this object, so it has to stay alive while
// clipboard signals can arrive.
void KeyClipboard::keepOffSelection(std::vector<QLineEdit*> secretFields) {
    m_secretFields = std::move(secretFields);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::selectionChanged, m_context,
                     [this] { dropSecretSelection(); });
    QObject::connect(clipboard, &QClipboard::dataChanged, m_context,
                     [this] { keepCopiedSecretSecret(); });
}

void KeyClipboard::keepCopiedSecretSecret() {
    // Ctrl+C, Ctrl+X or the menu's Copy in a shown secret field copies as
    // Copy Key does: marked for clipboard managers, and cleared again.
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field ||
        std::find(m_secretFields.begin(), m_secretFields.end(), field) == m_secretFields.end())
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // copySecret changes the clipboard too and so brings control back here; its marker ends the
    // round.
    if (!data || data->hasFormat(QString::fromLatin1(kPasswordManagerHint))) return;
    const QString text = data->text();
    // The clipboard can also change from elsewhere while the field has the focus; only a text
    // equal to the field's selection counts as copied from it.
    if (!text.isEmpty() && text == field->selectedText()) copySecret(text);
}

bool KeyClipboard::selectionIsSecret() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program's selection is not the window's to drop.
    if (!clipboard->ownsSelection()) return false;
    QWidget* focus = QApplication::focusWidget();
    const QMimeData* data = clipboard->mimeData(QClipboard::Selection);
    const QString text = data ? data->text() : QString();
    for (QLineEdit* field : m_secretFields) {
        // With the focus in a listed field, an owned selection counts as secret whatever its text.
        // The comparison below catches fields that hold a selection without the focus.
        if (field == focus) return true;
        if (field->hasSelectedText() && field->selectedText() == text) return true;
    }
    return false;
}

void KeyClipboard::dropSecretSelection() {
    // A line edit hands its selection to the primary selection as soon as
    // the mouse or a key selects; taken back in the same turn of the event
    // loop, before any other program can ask for it.
    if (selectionIsSecret()) QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

void KeyClipboard::forget() {
    // A pending clear must not outlive the copy it was started for.
    m_timer.stop();
    m_copied.fill(QChar(u'\0'));
    m_copied.clear();
}

// ---------------------------------------------------------------------------
// The copy actions of the window

namespace {

// Made when shown, in the language in use.
QString keyCopiedNote() {
    return QCoreApplication::translate(
        "Clipboard",
        "Key copied. It is cleared from the clipboard after 30 seconds, or when the window "
        "closes, unless something else has been copied since.");
}

}  // namespace

void QtFrontEnd::buildCopyActions() {
    m_keyClipboard = std::make_unique<KeyClipboard>(m_window.get());
    std::vector<QLineEdit*> secrets;
    for (Control c : kSecretFields) secrets.push_back(static_cast<QLineEdit*>(widget(c)));
    m_keyClipboard->keepOffSelection(std::move(secrets));
    auto* key = static_cast<QLineEdit*>(widget(Control::O));
    auto* copy = new QAction(QCoreApplication::translate("Clipboard", "Copy Key"), key);
    copy->setObjectName(QStringLiteral("CopyKey"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setToolTip(keyCopiedNote());
    key->addAction(copy);
    QObject::connect(copy, &QAction::triggered, key, [this] { copyKey(); });
    key->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(key, &QWidget::customContextMenuRequested, key, [key, copy](QPoint at) {
        QMenu* menu = key->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(copy);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(key->mapToGlobal(at));
    });
}

void QtFrontEnd::copyKey() {
    m_keyClipboard->copySecret(toQ(record()[Control::O].text));
    QWidget* key = widget(Control::O);
    QToolTip::showText(key->mapToGlobal(QPoint(0, key->height())), keyCopiedNote(), key);
}

void QtFrontEnd::copyMessage() {
    commitPendingEdits();
    // Read without changing the memo's form: a worker may be reading it.
    QString text = toQ(RecordFrontEnd::text(Control::Message));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_keyClipboard->copyPlain(text);
}

void QtFrontEnd::clearCopiedKey() {
    // May be called before buildCopyActions has made the object.
    if (m_keyClipboard) m_keyClipboard->clearIfStillOurs();
}

void QtFrontEnd::setClipboardClearDelay(int milliseconds) {
    // Applies from the next secret copy on; a timer already running keeps its old delay.
    m_keyClipboard->setDelay(milliseconds);
}

}  // namespace tessarn::gui
