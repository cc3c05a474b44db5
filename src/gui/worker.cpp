// The worker: long work runs in parts (app::LongWork) while the window stays
// locked, shows its progress and offers Cancel. The start reads the fields
// here, the run computes on those values on the window's own pool
// (QtConcurrent::run), and a QFutureWatcher tied to the window brings the
// end back here to write the record, which is the GUI thread's alone.
#include "gui/qt_frontend.h"

#include "gui/announcer.h"
#include "gui/handoff.h"
#include "gui/memo_view.h"
#include "gui/progress_bar.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace tessarn::gui {

using app::Control;
using app::Event;
using app::Text;

// What the worker reports reaches the GUI thread as messages, in order.
void QtFrontEnd::Observer::progress(std::uint64_t done, std::uint64_t total) {
    m_done.store(done);
    m_total.store(total);
    // One report in flight at a time: the GUI thread reads the latest values
    // when it gets to it, so a fast loop cannot flood the event queue.
    if (!m_posted.exchange(true))
        postTo(m_owner.m_window.get(), [owner = &m_owner] { owner->applyProgress(); });
}

void QtFrontEnd::Observer::operationStarted(std::u16string_view name) {
    postTo(m_owner.m_window.get(), [owner = &m_owner, text = toQ(Text(name))] {
        owner->m_operation->setText(text);
        // The busy panel is named by it.
        QAccessibleEvent renamed(owner->m_busyPanel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    });
}

// The status line as the work goes on; the work's end sets it in the record.
void QtFrontEnd::Observer::statusShown(std::u16string_view text) {
    postTo(m_owner.m_window.get(),
           [owner = &m_owner, shown = toQ(Text(text))] { owner->showStatus(shown); });
}

void QtFrontEnd::Observer::reset() {
    m_cancel.store(false);
    m_done.store(0);
    m_total.store(0);
}

void QtFrontEnd::runUserEvent(Control c, Event e) {
    if (busy()) return;
    if (std::unique_ptr<app::LongWork> work = sink() ? sink()->longWorkOf(c, e) : nullptr) {
        // Once stopped, no worker starts again: the handlers are going.
        if (!m_stopped) startWork(std::move(work));
        return;
    }
    RecordFrontEnd::runUserEvent(c, e);
}

void QtFrontEnd::startWork(std::unique_ptr<app::LongWork> work) {
    // The fields are read here; a refusal ends the work here. A Cancel
    // pressed under a box of the start (a folder's warning) reaches the run.
    m_observer.reset();
    m_operation->clear();
    m_failure = nullptr;
    m_work = std::move(work);
    m_statusAtStart = static_cast<QLabel*>(widget(Control::Status))->text();
    m_announcer->hold();  // until the work ends: its outcome is what is spoken
    const app::EventOutcome started = m_work->start();
    if (started.kind != app::EventOutcome::Kind::Completed) {
        m_work.reset();
        // The status line shows the record's again, not a start sentence
        // shown for work that did not begin; neither is spoken.
        repaintStatus();
        m_announcer->drop();
        if (started.shown()) showOutcome(started);
        return;
    }
    // Work that ends at once ends before the lock would show.
    m_lockTimer.start(kLockDelayMs);
    // A press in the window's first moments waits for the PIM calibration to
    // end (tens of milliseconds, once), so that the two never share the
    // processor and the estimate stays true.
    m_calibration.waitForFinished();
    handOver();
    m_watcher.setFuture(QtConcurrent::run(
        &m_pool, [job = m_work.get(), observer = &m_observer, failure = &m_failure] {
            takeOver();
            try {
                crypto::ScopedObserver scope(observer);
                job->run();
            } catch (...) {
                *failure = std::current_exception();
            }
            handOver();
        }));
}

void QtFrontEnd::settleWork() {
    if (!busy()) return;
    // A panel that has just come up stays long enough to be read, rather
    // than flash and grey the window for a moment.
    if (m_locked && m_lockedFor.isValid() && m_lockedFor.elapsed() < kBusyMinimumShowMs) {
        QTimer::singleShot(kBusyMinimumShowMs - m_lockedFor.elapsed(), m_window.get(),
                           [this] { settleWork(); });
        return;
    }
    // The pool's thread is back at rest, so that the next start hands over
    // to a waiting thread.
    m_pool.waitForDone();
    takeOver();
    if (m_work) {
        const std::unique_ptr<app::LongWork> work = std::move(m_work);
        // The results (or what a failure reached) go into the record here.
        m_outcome = work->end(std::exchange(m_failure, nullptr));
        if (prepareMemo()) return;
    }
    m_preparingMemo = false;
    finishWork();
}

void QtFrontEnd::finishWork() {
    const app::EventOutcome outcome = std::exchange(m_outcome, {});
    m_lockTimer.stop();
    m_progress->finish();  // the last value reached is told, however soon
    pushToWidgets();
    m_preparedMemo.reset();
    unlock();
    // The outcome is spoken once the focus is back; a failure or a Cancel
    // that puts back the sentence of before the press speaks nothing (it
    // was heard, and the box names the outcome).
    const bool putBack = outcome.kind != app::EventOutcome::Kind::Completed &&
                         static_cast<QLabel*>(widget(Control::Status))->text() == m_statusAtStart;
    if (putBack)
        m_announcer->drop();
    else
        m_announcer->release();
    // A refusal has shown its own box; a closing window presents nothing.
    if (outcome.shown()) showOutcome(outcome);
    if (m_closeWhenDone && !m_stopped) {
        m_closeWhenDone = false;
        m_window->close();
    }
}

void QtFrontEnd::stopWork() {
    // Message boxes are no longer shown from here on.
    m_stopped = true;
    m_memoFlush.waitForFinished();
    memoFlushed();
    if (!busy()) return;
    // The worker never waits for this thread, and the panel's time is up.
    m_observer.cancel();
    m_watcher.waitForFinished();
    m_lockedFor.invalidate();
    settleWork();
}

void QtFrontEnd::lock() {
    if (m_locked || !busy()) return;
    m_locked = true;
    m_focusBeforeLock = QApplication::focusWidget();
    m_client->setEnabled(false);
    const bool reported = m_progress->maximum() != 0 && m_progress->drawn() > 0;
    if (!reported) m_progress->setRange(0, 0);  // moving bar until the first report
    m_cancel->setEnabled(!m_observer.cancelRequested());
    m_busyPanel->show();
    m_busyPanel->raise();
    m_lockedFor.start();
    if (m_window->isVisible()) m_cancel->setFocus(Qt::OtherFocusReason);
}

void QtFrontEnd::unlock() {
    m_progress->setRange(0, 1000);
    m_progress->clear();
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
    if (value > m_progress->drawn()) m_progress->report(value);
    if (onProgress) onProgress(done, total);
}

bool QtFrontEnd::waitUntilIdle(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (busy() || m_flushingMemo) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (busy() || m_flushingMemo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tessarn::gui
