/*
 * Carries a handler's work on a worker thread and turns what it presents into requests to the GUI
 * thread. run drives the handler through the sink and keeps its outcome for later reading. Status
 * text and links are posted without waiting, while boxes and questions go through onGuiThread,
 * which blocks the worker until the posted function has stored its answer. Records sent along for
 * a box leave out the memo, which takeMemo and putMemo move by swapping.
 */
#include "gui/work_frontend.h"

#include "crypto/operation.h"
#include "gui/handoff.h"
#include "gui/qt_frontend.h"
#include "gui/qt_text.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace tessarn::gui {

using app::Control;

MemoContent takeMemo(app::WindowState& s) {
    MemoContent memo;
    memo.text.swap(s[Control::Message].text);
    memo.bytes.swap(s.memoBytes);
    memo.inBytes = s.memoInBytes;
    s.memoInBytes = false;
    return memo;
}

// The swap leaves the record's former memo in the by-value parameter, so it is destroyed on
// return.
void putMemo(app::WindowState& s, MemoContent memo) {
    s[Control::Message].text.swap(memo.text);
    s.memoBytes.swap(memo.bytes);
    s.memoInBytes = memo.inBytes;
}

namespace {

// The record as a box shows it: everything but the memo, which the window
// keeps showing as it was.
app::WindowState withoutMemo(app::WindowState& s) {
    // The memo is out of the record only while the copy is made, so a large one is not duplicated
    // for each box.
    MemoContent memo = takeMemo(s);
    app::WindowState copy = s;
    putMemo(s, std::move(memo));
    return copy;
}

}  // namespace

WorkFrontEnd::WorkFrontEnd(QtFrontEnd& window, app::WindowState record,
                           std::filesystem::path workDir)
    : RecordFrontEnd(std::move(record), std::move(workDir)),
      m_window(window),
      m_context(window.window()) {}

void WorkFrontEnd::run(Control c, app::Event e) {
    try {
        crypto::ScopedObserver scope(&m_window.m_observer);
        m_outcome = sink()->handleUserEvent(c, e);
        // A big memo becomes text here, not on the GUI thread.
        if (m_holdsMemo) memoToText();
    } catch (...) {
        // handleUserEvent catches every failure; nothing may escape the worker.
        m_outcome = {app::EventOutcome::Kind::Failed, {}, {}};
    }
}

template <class R>
R WorkFrontEnd::onGuiThread(std::function<R()> f) const {
    struct Reply {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<R> value;
    };
    // The posted function shares ownership of the reply, because the worker may wake and return
    // while the GUI thread is still releasing the mutex.
    auto reply = std::make_shared<Reply>();
    postTo(m_context.data(), [reply, f = std::move(f)] {
        R value = f();
        const std::lock_guard lock(reply->mutex);
        reply->value = std::move(value);
        reply->ready.notify_one();
    });
    std::unique_lock lock(reply->mutex);
    // The predicate covers a reply stored before the wait begins, when the notification has
    // already passed.
    reply->ready.wait(lock, [&] { return reply->value.has_value(); });
    return std::move(*reply->value);
}

void WorkFrontEnd::repaintStatus() {
    QtFrontEnd* window = &m_window;
    postTo(m_context.data(),
           [window, text = toQ(record()[Control::Status].text)] { window->showStatus(text); });
}

void WorkFrontEnd::showMessage(const app::Text& text) {
    QtFrontEnd* window = &m_window;
    // std::function needs a copyable callable, and the shared pointer keeps its copies from
    // copying the record.
    auto shown = std::make_shared<app::WindowState>(withoutMemo(record()));
    onGuiThread<bool>([window, shown, text] {
        window->presentForWorker(*shown, text);
        return true;
    });
}

bool WorkFrontEnd::ask(const app::Text& question, const app::Text& goOn, const app::Text& stop) {
    QtFrontEnd* window = &m_window;
    auto shown = std::make_shared<app::WindowState>(withoutMemo(record()));
    return onGuiThread<bool>([window, shown, q = toQ(question), yes = toQ(goOn), no = toQ(stop)] {
        return window->askForWorker(*shown, q, yes, no);
    });
}

void WorkFrontEnd::openLink(const app::Text& url) {
    QtFrontEnd* window = &m_window;
    postTo(m_context.data(), [window, url] { window->openLinkNow(url); });
}

// A read before the handler wrote the memo would compute on no memo at all:
// it fails the operation instead.
void WorkFrontEnd::memoNeeded() const {
    if (!m_holdsMemo) throw std::logic_error("The memo was read before the work wrote it");
}

}  // namespace tessarn::gui
