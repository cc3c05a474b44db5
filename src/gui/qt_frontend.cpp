#include "gui/qt_frontend.h"

#include "gui/clipboard.h"
#include "gui/password_style.h"
#include "gui/widgets.h"
#include "keygen/keygen.h"

namespace tessarn::gui {

using app::Control;

// ---------------------------------------------------------------------------
// Construction

QtFrontEnd::QtFrontEnd(app::WindowState state, std::filesystem::path workDir)
    : RecordFrontEnd(std::move(state), std::move(workDir)),
      m_passwordStyle(std::make_unique<PasswordCharStyle>()),
      m_pimTimes(keygen::measurePimTimes()),
      m_guiThread(std::this_thread::get_id()) {
    buildWindow();
    wireEvents();
    buildCopyActions();
    wireHints();
    setTabOrder();
    m_lockTimer.setSingleShot(true);
    QObject::connect(&m_lockTimer, &QTimer::timeout, m_window.get(), [this] { lock(); });
}

QtFrontEnd::~QtFrontEnd() {
    stopWork();
    clearCopiedKey();
    m_window.reset();
}

QWidget* QtFrontEnd::window() const {
    return m_window.get();
}

QWidget* QtFrontEnd::widget(Control c) const {
    return m_widgets[static_cast<std::size_t>(c)];
}

bool QtFrontEnd::onGuiThread() const {
    return std::this_thread::get_id() == m_guiThread;
}

}  // namespace tessarn::gui
