// The worker: long handlers run on one thread of their own while the window
// stays locked, shows their progress and offers Cancel.
#include "gui/qt_frontend.h"

#include "gui/widgets.h"

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace tessarn::gui {

using app::Control;
using app::Event;

// ---------------------------------------------------------------------------
// Progress from the worker

void QtFrontEnd::Observer::progress(std::uint64_t done, std::uint64_t total) {
    m_done.store(done);
    m_total.store(total);
    // One report in flight at a time: the GUI thread reads the latest values
    // when it gets to it, so a fast loop cannot flood the event queue.
    if (!m_posted.exchange(true)) {
        QtFrontEnd* owner = &m_owner;
        QMetaObject::invokeMethod(
            m_owner.m_window.get(), [owner] { owner->applyProgress(); }, Qt::QueuedConnection);
    }
}

void QtFrontEnd::Observer::operationStarted(std::u16string_view name) {
    const QString text =
        QString(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
    QtFrontEnd* owner = &m_owner;
    QMetaObject::invokeMethod(
        m_owner.m_window.get(), [owner, text] { owner->m_operation->setText(text); },
        Qt::QueuedConnection);
}

void QtFrontEnd::Observer::reset() {
    m_cancel.store(false);
    m_done.store(0);
    m_total.store(0);
}

void QtFrontEnd::stopWork() {
    // Message boxes are no longer shown from here on.
    moveWork([](Work w) {
        switch (w) {
            case Work::Running:
            case Work::RunningToClose:
            case Work::Stopping:
                return Work::Stopping;
            default:
                return Work::Stopped;
        }
    });
    if (!m_worker.joinable()) return;
    // The worker may be waiting for a message box on this thread: keep
    // serving events (present() returns at once now) until it is done.
    m_observer.cancel();
    while (m_workState.load() != Work::Stopped) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_worker.join();
    endWork();
}

void QtFrontEnd::closeWhenWorkEnds() {
    moveWork([](Work w) {
        if (w == Work::Running) return Work::RunningToClose;
        if (w == Work::Ended) return Work::EndedToClose;
        return w;
    });
}

// ---------------------------------------------------------------------------
// Running handlers

void QtFrontEnd::runUserEvent(Control c, Event e) {
    if (busy()) return;
    if (sink() && sink()->isLongEvent(c, e)) {
        // Once stopped, no worker starts again: the handlers are going.
        if (m_workState.load() == Work::Idle) startWorker(c, e);
        return;
    }
    RecordFrontEnd::runUserEvent(c, e);
}

void QtFrontEnd::startWorker(Control c, Event e) {
    if (m_worker.joinable()) m_worker.join();
    m_workState = Work::Running;
    m_observer.reset();
    m_outcome = {};
    m_operation->clear();
    // The worker gets a copy of the record: nothing the GUI thread reads or
    // writes meanwhile is touched by it, and Cancel simply drops the copy.
    m_workCopy = ownRecord();
    setWorkCopy(&m_workCopy);
    // An instant handler (a refusal) ends before the lock would show.
    m_lockTimer.start(kLockDelayMs);
    app::EventSink* target = sink();
    m_worker = std::thread([this, target, c, e] {
        try {
            workOnCopy();
            crypto::ScopedObserver scope(&m_observer);
            m_outcome = target->handleUserEvent(c, e);
            // A big memo becomes text here, not on the GUI thread.
            memoToText();
        } catch (...) {
            // handleUserEvent catches every failure; nothing may escape the thread.
            m_outcome = {app::EventOutcome::Kind::Failed, {}, {}};
        }
        moveWork([](Work w) {
            if (w == Work::Running) return Work::Ended;
            if (w == Work::RunningToClose) return Work::EndedToClose;
            return w == Work::Stopping ? Work::Stopped : w;
        });
        QMetaObject::invokeMethod(
            m_window.get(), [this] { workerFinished(); }, Qt::QueuedConnection);
    });
}

void QtFrontEnd::workerFinished() {
    const Work ended = m_workState.load();
    if (ended != Work::Ended && ended != Work::EndedToClose) return;
    // A panel that has just come up stays long enough to be read, rather
    // than flash and grey the window for a moment.
    if (m_locked && m_lockedFor.isValid() && m_lockedFor.elapsed() < kBusyMinimumShowMs) {
        QTimer::singleShot(kBusyMinimumShowMs - m_lockedFor.elapsed(), m_window.get(),
                           [this] { workerFinished(); });
        return;
    }
    if (m_worker.joinable()) m_worker.join();
    endWork();
    // Cancel leaves the window as before the press; anything else, a
    // refusal or a failure too, shows what the handler left.
    using Kind = app::EventOutcome::Kind;
    if (m_outcome.kind != Kind::Cancelled) ownRecord() = std::move(m_workCopy);
    m_workCopy = app::WindowState();
    const bool closing = ended == Work::EndedToClose;
    m_workState = closing ? Work::Closing : Work::Idle;
    m_lockTimer.stop();
    pushToWidgets();
    unlock();
    // A refusal has shown its own box while the handler ran; a closing
    // window records the outcome but presents nothing.
    if (m_outcome.shown()) showOutcome(m_outcome);
    if (closing) {
        m_workState = Work::Idle;
        m_window->close();
    }
}

void QtFrontEnd::lock() {
    if (m_locked || !busy()) return;
    m_locked = true;
    m_focusBeforeLock = QApplication::focusWidget();
    m_client->setEnabled(false);
    const bool reported = m_progress->maximum() != 0 && m_progress->value() > 0;
    if (!reported) m_progress->setRange(0, 0);  // moving bar until the first report
    m_cancel->setEnabled(!m_observer.cancelRequested());
    m_busyPanel->show();
    m_busyPanel->raise();
    m_lockedFor.start();
    if (m_window->isVisible()) m_cancel->setFocus(Qt::OtherFocusReason);
}

void QtFrontEnd::unlock() {
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    if (!m_locked) return;
    m_locked = false;
    m_lockedFor.invalidate();
    m_busyPanel->hide();
    m_client->setEnabled(true);
    QWidget* back = m_focusBeforeLock;
    if (back && back->isEnabled() && back->isVisible()) back->setFocus(Qt::OtherFocusReason);
    m_focusBeforeLock = nullptr;
}

void QtFrontEnd::requestCancel() {
    if (!busy()) return;
    m_observer.cancel();
    m_cancel->setEnabled(false);
}

void QtFrontEnd::applyProgress() {
    m_observer.delivered();
    const std::uint64_t total = m_observer.total(), done = std::min(m_observer.done(), total);
    if (total == 0 || !busy()) return;
    if (m_progress->maximum() != 1000) m_progress->setRange(0, 1000);
    const int value = static_cast<int>(done * 1000 / total);
    if (value > m_progress->value()) m_progress->setValue(value);
    if (onProgress) onProgress(done, total);
}

bool QtFrontEnd::waitUntilIdle(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (busy()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tessarn::gui
