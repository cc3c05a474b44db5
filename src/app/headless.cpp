/*
 * Keeps in memory what the handlers present, passes it on to optional callbacks, and stores the
 * outcome of a user's event before any box for it is shown, so that a caller can read both
 * afterwards.
 */
#include "app/headless.h"

namespace tessarn::app {

void HeadlessFrontEnd::repaintStatus() {
    const Text& status = record()[Control::Status].text;
    m_repaintedStatus.push_back(status);
    if (onStatusRepaint) onStatusRepaint(status);
}

void HeadlessFrontEnd::showMessage(const Text& text) {
    m_messages.push_back(text);
    if (onMessage) onMessage(text);
}

void HeadlessFrontEnd::showWarning(const Text& text) {
    if (onWarning)
        onWarning(text);
    else
        showMessage(text);
}

void HeadlessFrontEnd::runUserEvent(Control c, Event e) {
    if (!sink()) return;
    m_lastOutcome = sink()->handleUserEvent(c, e);
    if (m_lastOutcome->shown()) showOutcome(*m_lastOutcome);
}

}  // namespace tessarn::app
