// The status line and the message boxes, reached from either thread.
#include "gui/qt_frontend.h"

#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>

namespace tessarn::gui {

using app::Control;
using app::Text;

// ---------------------------------------------------------------------------
// Status line and message boxes, from either thread

void QtFrontEnd::repaintStatus() {
    HeadlessFrontEnd::repaintStatus();
    auto* label = static_cast<QLabel*>(widget(Control::Status));
    const QString text = toQ(state()[Control::Status].text);
    if (onGuiThread()) {
        label->setText(text);
        label->repaint();
        return;
    }
    QMetaObject::invokeMethod(
        label, [label, text] { label->setText(text); }, Qt::QueuedConnection);
}

void QtFrontEnd::showMessage(const Text& text) {
    HeadlessFrontEnd::showMessage(text);
    const QString message = toQ(text);
    if (onGuiThread()) {
        present(message);
        return;
    }
    if (m_destroying) return;
    // The handler waits for the box to be closed, as a modal box makes it.
    QMetaObject::invokeMethod(
        m_window.get(), [this, message] { present(message); }, Qt::BlockingQueuedConnection);
}

void QtFrontEnd::present(const QString& text) {
    if (m_destroying || m_closePending) return;
    if (m_presenter) {
        m_presenter(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, m_window.get());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tessarn::gui
