/*
 * Sets the window up and takes it down. The constructor builds the widgets, wires their events,
 * and connects the lock delay, the worker's end and the end of a memo flush to their handlers. The
 * destructor stops the work first, while the widgets still exist.
 */
#include "gui/qt_frontend.h"

#include "gui/announcer.h"
#include "gui/clipboard.h"
#include "gui/memo_view.h"
#include "gui/password_style.h"
#include "gui/progress_bar.h"
#include "gui/widgets.h"

namespace tessarn::gui {

using app::Control;

// ---------------------------------------------------------------------------
// Construction

QtFrontEnd::QtFrontEnd(app::WindowState state, std::filesystem::path workDir,
                       PimCalibration calibrate)
    : RecordFrontEnd(std::move(state), std::move(workDir)),
      m_passwordStyle(std::make_unique<PasswordCharStyle>()),
      m_calibrate(std::move(calibrate)) {
    buildWindow();
    wireEvents();
    buildCopyActions();
    wireHints();
    setTabOrder();
    m_lockTimer.setSingleShot(true);
    // With m_window as context, the slot runs in the window's thread and the connection ends with
    // the window.
    QObject::connect(&m_lockTimer, &QTimer::timeout, m_window.get(), [this] { lock(); });
    // One handler at a time, on a thread of the window's own.
    m_pool.setMaxThreadCount(1);
    m_calibrationPool.setMaxThreadCount(1);
    QObject::connect(&m_watcher, &QFutureWatcher<void>::finished, m_window.get(),
                     [this] { settleWork(); });
    QObject::connect(&m_memoFlush, &QFutureWatcher<void>::finished, m_window.get(),
                     [this] { memoFlushed(); });
}

QtFrontEnd::~QtFrontEnd() {
    stopWork();
    clearCopiedKey();
    // Members go in reverse order of declaration, so m_window would outlive the timers and
    // watchers declared after it; reset here, it goes first.
    m_window.reset();
}

QWidget* QtFrontEnd::window() const {
    return m_window.get();
}

QProgressBar* QtFrontEnd::progressBar() const {
    return m_progress;
}

QWidget* QtFrontEnd::announcement() const {
    return m_announcer->notification();
}

QWidget* QtFrontEnd::widget(Control c) const {
    return m_widgets[static_cast<std::size_t>(c)];
}

}  // namespace tessarn::gui
