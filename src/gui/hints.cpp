// Hints: tooltips that wrap at a readable width, the short descriptions a
// screen reader speaks in their place, and the estimate beside the PIM of how
// long "Initialize Keys" takes on this computer.
#include "gui/qt_frontend.h"

#include "gui/handoff.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>
#include <utility>

namespace tessarn::gui {

using app::Control;

namespace {

/// Shows a widget's plain tooltip as rich text, which Qt wraps at a readable
/// width (the hints are long single lines). The tooltip itself stays as the
/// record has it.
class WrappingHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->toolTip().isEmpty() || Qt::mightBeRichText(w->toolTip())) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), wrappedHint(w->toolTip()), w, QRect(),
                           w->toolTipDuration());
        return true;
    }
};

}  // namespace

QString wrappedHint(const QString& plain) {
    return QStringLiteral("<qt>") + plain.toHtmlEscaped() + QStringLiteral("</qt>");
}

void QtFrontEnd::wireHints() {
    auto* filter = new WrappingHints(m_window.get());
    for (QWidget* w : m_widgets)
        if (w) w->installEventFilter(filter);
    m_pimEstimate->installEventFilter(filter);
    describeBriefly();
}

// A screen reader speaks a control's description after its name at every
// focus, and takes the tooltip for it where there is none: a few words
// instead of the long hint, which stays the tooltip.
void QtFrontEnd::describeBriefly() {
    const QString special =
        QCoreApplication::translate("Descriptions", "Not saved; you may change it at any time.");
    const std::pair<Control, QString> descriptions[] = {
        {Control::X1, special},
        {Control::X2, special},
        {Control::X3, special},
        {Control::X4, special},
        {Control::X5, special},
        {Control::X6, special},
        {Control::O, QCoreApplication::translate(
                         "Descriptions", "The secret key from your inputs. Never save it.")},
        {Control::Iter,
         QCoreApplication::translate("Descriptions", "Higher is slower, and harder to break.")},
        {Control::Default, QCoreApplication::translate("Descriptions", "The longest key.")},
        {Control::LUKS, QCoreApplication::translate("Descriptions", "A key made for LUKS.")},
        {Control::VeraCrypt,
         QCoreApplication::translate("Descriptions", "A key made for VeraCrypt.")},
        {Control::ezmode,
         QCoreApplication::translate("Descriptions", "A short key, quick to type.")},
        {Control::CheckHidePWFields,
         QCoreApplication::translate("Descriptions", "Works once per run; cannot be undone.")},
        {Control::Algo1, QCoreApplication::translate("Descriptions", "Excellent.")},
        {Control::Algo2, QCoreApplication::translate("Descriptions", "Very good.")},
        {Control::Algo3, QCoreApplication::translate("Descriptions", "Very fast and secure.")},
        {Control::Algo4, QCoreApplication::translate("Descriptions", "Very good.")},
        {Control::Algo5, QCoreApplication::translate("Descriptions", "Very powerful.")},
        {Control::Algo6, QCoreApplication::translate("Descriptions", "Very powerful.")},
        {Control::Algo7, QCoreApplication::translate("Descriptions", "Extremely secure.")},
        {Control::AgeFormat,
         QCoreApplication::translate("Descriptions", "Authenticated; any age client can read it.")},
        {Control::Cipher, QCoreApplication::translate("Descriptions", "Encrypts the message.")},
        {Control::Plain, QCoreApplication::translate(
                             "Descriptions", "Paste the text without blanks; choose the buddy.")},
        {Control::BddyLstPw,
         QCoreApplication::translate("Descriptions", "Protects the contact details you save.")},
        {Control::Pin, QCoreApplication::translate("Descriptions", "A number from 1 to 9999.")},
    };
    for (const auto& [c, description] : descriptions)
        widget(c)->setAccessibleDescription(description);
}

void QtFrontEnd::pushPimEstimate(const app::WindowState& s) {
    const QString pim = toQ(s[Control::Iter].text);
    if (pim == m_shownPim) return;
    m_shownPim = pim;
    if (!m_pimTimesKnown)
        m_pimEstimate->setText(QString(QChar(u'\u2026')));
    else
        m_pimEstimate->setText(m_pimTimes ? toQ(m_pimTimes->text(s[Control::Iter].text))
                                          : QString());
}

// One short real run of "Initialize Keys", on the worker's
// thread once the window is up, so that the window neither waits for it nor
// freezes during it; a handler pressed meanwhile runs right after it. The run
// owns what it reads and writes: the window may close while it runs.
void QtFrontEnd::startPimCalibration() {
    if (m_calibrationStarted) return;
    m_calibrationStarted = true;
    auto result = std::make_shared<std::optional<core::PimTimeEstimate>>();
    QObject::connect(&m_calibration, &QFutureWatcher<void>::finished, m_window.get(),
                     [this, result] {
                         takeOver();
                         pimCalibrated(*result);
                     });
    handOver();
    m_calibration.setFuture(
        QtConcurrent::run(&m_calibrationPool, [calibrate = m_calibrate, result] {
            takeOver();
            try {
                *result = calibrate();
            } catch (...) {
                // No estimate then: the label stays empty.
            }
            handOver();
        }));
}

void QtFrontEnd::pimCalibrated(std::optional<core::PimTimeEstimate> estimate) {
    m_pimTimes = std::move(estimate);
    m_pimTimesKnown = true;
    m_shownPim = QStringLiteral("\n");
    // During work the window shows the record as it was; the work's end
    // pushes the estimate with the rest.
    if (!busy()) pushPimEstimate(record());
}

}  // namespace tessarn::gui
