#include "gui/clipboard.h"

#include "gui/qt_frontend.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolTip>

namespace tessarn::gui {

using app::Control;

KeyClipboard::KeyClipboard(QObject* context) : m_delayMs(QtFrontEnd::kClipboardClearMs) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, context, [this] { clearIfStillOurs(); });
}

KeyClipboard::~KeyClipboard() {
    forget();
}

QMimeData* KeyClipboard::secretMimeData(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordManagerHint), QByteArrayLiteral("secret"));
    return data;
}

void KeyClipboard::copySecret(const QString& text) {
    forget();
    m_copied = text;
    QGuiApplication::clipboard()->setMimeData(secretMimeData(text));
    m_timer.start(m_delayMs);
}

void KeyClipboard::copyPlain(const QString& text) {
    forget();
    QGuiApplication::clipboard()->setText(text);
}

void KeyClipboard::clearIfStillOurs() {
    m_timer.stop();
    if (m_copied.isEmpty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->text() == m_copied) clipboard->clear();
    forget();
}

void KeyClipboard::forget() {
    m_timer.stop();
    m_copied.fill(QChar(u'\0'));
    m_copied.clear();
}

// ---------------------------------------------------------------------------
// The copy actions of the window

namespace {

const QString kKeyCopiedNote = QStringLiteral(
    "Key copied. It is cleared from the clipboard after 30 seconds, or when the window "
    "closes, unless something else has been copied since.");

}  // namespace

void QtFrontEnd::buildCopyActions() {
    m_keyClipboard = std::make_unique<KeyClipboard>(m_window.get());
    auto* key = static_cast<QLineEdit*>(widget(Control::O));
    auto* copy = new QAction(QStringLiteral("Copy Key"), key);
    copy->setObjectName(QStringLiteral("CopyKey"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setToolTip(kKeyCopiedNote);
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
    QToolTip::showText(key->mapToGlobal(QPoint(0, key->height())), kKeyCopiedNote, key);
}

void QtFrontEnd::copyMessage() {
    commitPendingEdits();
    memoToText();
    QString text = toQ(record()[Control::Message].text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_keyClipboard->copyPlain(text);
}

void QtFrontEnd::clearCopiedKey() {
    if (m_keyClipboard) m_keyClipboard->clearIfStillOurs();
}

void QtFrontEnd::setClipboardClearDelay(int milliseconds) {
    m_keyClipboard->setDelay(milliseconds);
}

}  // namespace tessarn::gui
