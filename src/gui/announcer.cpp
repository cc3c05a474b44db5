#include "gui/announcer.h"

#include "gui/accessible.h"

#include <QWidget>

#include <utility>

namespace tessarn::gui {

Announcer::Announcer(QWidget* window) : m_notification(new QWidget(window)) {
    m_notification->setObjectName(QStringLiteral("Announcement"));
    // No size and no paint: it neither shows nor takes the mouse or the focus.
    m_notification->setGeometry(0, 0, 0, 0);
    m_notification->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notification->setFocusPolicy(Qt::NoFocus);
    m_notification->lower();
    exposeAsNotification(m_notification);
    m_notification->hide();
}

void Announcer::announce(const QString& sentence) {
    if (sentence.isEmpty()) return;
    if (m_held)
        m_pending = sentence;
    else
        show(sentence);
}

void Announcer::hold() {
    m_held = true;
}

void Announcer::release() {
    m_held = false;
    if (!m_pending.isEmpty()) show(std::exchange(m_pending, QString()));
}

void Announcer::drop() {
    m_held = false;
    m_pending.clear();
}

void Announcer::show(const QString& sentence) {
    m_notification->setAccessibleName(sentence);
    // Shown again, also for the same sentence: a reader speaks it at its showing.
    m_notification->hide();
    m_notification->show();
}

}  // namespace tessarn::gui
