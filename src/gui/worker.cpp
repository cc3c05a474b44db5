// The worker: long work runs on a thread of the window's own pool while the
// window stays locked, shows its progress and offers Cancel. The window's
// record is the GUI thread's alone: work in parts computes on values read
// from it and writes its results when it ends; a handler run whole works on
// a front end of its own, whose record replaces the window's when it ends,
// unless it was cancelled.
#include "gui/qt_frontend.h"

#include "gui/handoff.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"
#include "gui/work_frontend.h"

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

// ---------------------------------------------------------------------------
// Progress from the worker

void QtFrontEnd::Observer::progress(std::uint64_t done, std::uint64_t total) {
    m_done.store(done);
    m_total.store(total);
    // One report in flight at a time: the GUI thread reads the latest values
    // when it gets to it, so a fast loop cannot flood the event queue.
    if (!m_posted.exchange(true)) {
        QtFrontEnd* owner = &m_owner;
        postTo(m_owner.m_window.get(), [owner] { owner->applyProgress(); });
    }
}

void QtFrontEnd::Observer::operationStarted(std::u16string_view name) {
    const QString text =
        QString(reinterpret_cast<const QChar*>(name.data()), static_cast<qsizetype>(name.size()));
    QtFrontEnd* owner = &m_owner;
    postTo(m_owner.m_window.get(), [owner, text] { owner->m_operation->setText(text); });
}

// The status line as the work goes on; the record takes the work's last
// status when it ends.
void QtFrontEnd::Observer::statusShown(std::u16string_view text) {
    QtFrontEnd* owner = &m_owner;
    postTo(m_owner.m_window.get(),
           [owner, shown = toQ(app::Text(text))] { owner->showStatus(shown); });
}

void QtFrontEnd::Observer::reset() {
    m_cancel.store(false);
    m_done.store(0);
    m_total.store(0);
}

// ---------------------------------------------------------------------------
// Running handlers

void QtFrontEnd::runUserEvent(Control c, Event e) {
    if (busy()) return;
    if (sink() && sink()->isLongEvent(c, e)) {
        // Once stopped, no worker starts again: the handlers are going.
        if (m_stopped) return;
        if (std::unique_ptr<app::LongWork> work = sink()->longWorkOf(c, e))
            startSplitWork(std::move(work));
        else
            startWorker(c, e);
        return;
    }
    RecordFrontEnd::runUserEvent(c, e);
}

void QtFrontEnd::startSplitWork(std::unique_ptr<app::LongWork> work) {
    // The fields are read here, and a refusal (its box) ends the work here.
    // The work counts as running already: a Cancel pressed under a box of
    // its start (the profiles folder's warning) reaches its run.
    m_observer.reset();
    m_operation->clear();
    m_failure = nullptr;
    m_split = std::move(work);
    const app::EventOutcome started = m_split->start();
    if (started.kind != app::EventOutcome::Kind::Completed) {
        m_split.reset();
        if (started.shown()) showOutcome(started);
        return;
    }
    m_lockTimer.start(kLockDelayMs);
    app::LongWork* job = m_split.get();
    Observer* observer = &m_observer;
    std::exception_ptr* failure = &m_failure;
    handOver(job);
    m_watcher.setFuture(QtConcurrent::run(&m_pool, [job, observer, failure] {
        takeOver(job);
        try {
            crypto::ScopedObserver scope(observer);
            job->run();
        } catch (...) {
            *failure = std::current_exception();
        }
        handOver(job);
    }));
}

void QtFrontEnd::startWorker(Control c, Event e) {
    m_observer.reset();
    m_operation->clear();
    // The worker's record is the window's without the memo (its handlers
    // write the memo before they read it); Cancel simply drops it.
    MemoContent memo = takeMemo(record());
    m_work = std::make_unique<WorkFrontEnd>(*this, record(), workDir());
    putMemo(record(), std::move(memo));
    m_work->attach(sink());
    // An instant handler (a refusal) ends before the lock would show.
    m_lockTimer.start(kLockDelayMs);
    WorkFrontEnd* work = m_work.get();
    handOver(work);
    m_watcher.setFuture(QtConcurrent::run(&m_pool, [work, c, e] {
        takeOver(work);
        work->run(c, e);
        handOver(work);
    }));
}

void QtFrontEnd::workEnded() {
    // A panel that has just come up stays long enough to be read, rather
    // than flash and grey the window for a moment.
    if (m_locked && m_lockedFor.isValid() && m_lockedFor.elapsed() < kBusyMinimumShowMs) {
        QTimer::singleShot(kBusyMinimumShowMs - m_lockedFor.elapsed(), m_window.get(),
                           [this] { settleWork(); });
        return;
    }
    settleWork();
}

void QtFrontEnd::settleWork() {
    if (!busy()) return;
    // The pool's thread is back at rest, so that the next start hands over
    // to a waiting thread.
    m_pool.waitForDone();
    if (m_split) {
        const std::unique_ptr<app::LongWork> split = std::move(m_split);
        takeOver(split.get());
        // The results (or what a failure reached) go into the record here.
        finishWork(split->end(std::exchange(m_failure, nullptr)));
        return;
    }
    const std::unique_ptr<WorkFrontEnd> work = std::move(m_work);
    takeOver(work.get());
    const app::EventOutcome outcome = work->outcome();
    // Cancel leaves the window as before the press; anything else, a
    // refusal or a failure too, shows what the handler left.
    if (outcome.kind != app::EventOutcome::Kind::Cancelled) {
        app::WindowState ended = work->takeRecord();
        if (work->holdsMemo())
            m_memoStale = true;
        else
            putMemo(ended, takeMemo(record()));
        record() = std::move(ended);
    }
    finishWork(outcome);
}

void QtFrontEnd::finishWork(const app::EventOutcome& outcome) {
    m_lockTimer.stop();
    pushToWidgets();
    unlock();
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
    if (!busy()) return;
    // The worker may be waiting for this thread (a box): keep
    // serving events (present() returns at once now) until it is done.
    m_observer.cancel();
    const QFuture<void> future = m_watcher.future();
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    settleWork();
}

void QtFrontEnd::closeWhenWorkEnds() {
    m_closeWhenDone = true;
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
