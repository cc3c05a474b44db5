// Hints: tooltips that wrap at a readable width, and the estimate beside the
// PIM of how long "Initialize Keys" takes on this computer.
#include "gui/qt_frontend.h"

#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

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
}

void QtFrontEnd::pushPimEstimate(const app::WindowState& s) {
    const QString pim = toQ(s[Control::Iter].text);
    if (pim == m_shownPim) return;
    m_shownPim = pim;
    m_pimEstimate->setText(toQ(m_pimTimes.text(s[Control::Iter].text)));
}

}  // namespace tessarn::gui
