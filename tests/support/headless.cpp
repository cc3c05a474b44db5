/*
 * Records status repaints and message boxes before running the test's hook, so the hook finds its
 * entry already kept.
 */
#include "support/headless.h"

namespace tessarn::app {

void HeadlessFrontEnd::repaintStatus() {
    m_repaintedStatus.push_back(record()[Control::Status].text);
    if (onStatusRepaint) onStatusRepaint(record()[Control::Status].text);
}

void HeadlessFrontEnd::showMessage(const Text& text) {
    m_messages.push_back(text);
    if (onMessage) onMessage(text);
}

void HeadlessFrontEnd::showWarning(const Text& text) {
    // With onWarning set, the warning is not added to messages().
    if (onWarning)
        onWarning(text);
    else
        showMessage(text);
}

}  // namespace tessarn::app
