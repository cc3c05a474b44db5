// The worker's own window: a record of its own, which a long handler works on
// while the window's record stays as it was before the press. The window's
// record is copied without the memo: the handlers run here (Add/Update and
// load) write the memo before they read it. What the handler presents reaches the
// window as messages in order: the status line as it repaints it, and the
// boxes and questions, for which it waits. Built, started and taken apart on
// the GUI thread; in between, only the worker touches it.
#pragma once

#include "app/record_frontend.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tessarn::gui {

class QtFrontEnd;

/// The memo's content in either of its forms (see WindowState).
struct MemoContent {
    app::Text text;
    crypto::Bytes bytes;
    bool inBytes = false;
};
/// Moves the memo out of a record, or back into it.
MemoContent takeMemo(app::WindowState& s);
void putMemo(app::WindowState& s, MemoContent memo);

class WorkFrontEnd : public app::RecordFrontEnd {
public:
    /// `record` is the window's record without its memo; `window` serves the
    /// worker's requests on the GUI thread.
    WorkFrontEnd(QtFrontEnd& window, app::WindowState record, std::filesystem::path workDir);

    /// Runs the handler of a user's event here, on the calling (worker) thread.
    void run(app::Control c, app::Event e);

    /// After run(): how the event ended, and whether the record now holds the
    /// memo (written); if not, the window's memo is still the memo.
    const app::EventOutcome& outcome() const { return m_outcome; }
    bool holdsMemo() const { return m_holdsMemo; }
    app::WindowState takeRecord() { return std::move(record()); }

    void repaintStatus() override;
    void showMessage(const app::Text& text) override;
    bool canAsk() const override { return true; }
    bool ask(const app::Text& question, const app::Text& goOn, const app::Text& stop) override;
    void openLink(const app::Text& url) override;

protected:
    void memoNeeded() const override;
    void memoWritten() override { m_holdsMemo = true; }

private:
    /// Runs f on the GUI thread and waits for its result.
    template <class R>
    R onGuiThread(std::function<R()> f) const;

    QtFrontEnd& m_window;
    QPointer<QWidget> m_context;
    app::EventOutcome m_outcome;
    bool m_holdsMemo = false;
};

}  // namespace tessarn::gui
