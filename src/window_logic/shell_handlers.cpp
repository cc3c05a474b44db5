// The shell's own handlers: the form's start, the length labels, Hide
// Characters and the banner.
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"

#include "core/convert.h"
#include "i18n/translate.h"

namespace tessarn::app {

void TTessarn::FormCreate() {
    m_window.setHintHidePause(15000);
}

void TTessarn::IChange() {
    m_window.setText(Control::PWLength,
                     core::IntToStr(static_cast<long long>(m_window.text(Control::I).size())));
}

void TTessarn::KChange() {
    m_window.setText(Control::PassphraseLength,
                     core::IntToStr(static_cast<long long>(m_window.text(Control::K).size())));
}

void TTessarn::CheckHidePWFieldsClick() {
    for (Control c : {Control::I, Control::K, Control::X1, Control::X2, Control::X3, Control::X4,
                      Control::X5, Control::X6, Control::Iter, Control::BddyLstPw, Control::Pin})
        m_window.setPasswordChar(c, u'*');
    m_window.setEnabled(Control::CheckHidePWFields, false);
    m_window.setVisible(Control::CheckHidePWFields, false);
    m_window.setText(Control::Status,
                     Text(i18n::tr16("Status", "Sensitive data has been shadowed")));
}

// No shell: a link from the settings, and only an https one, goes to the
// desktop's URL handler; without one the banner does nothing.
void TTessarn::Image1Click() {
    const Text link = m_window.bannerLink();
    if (isAcceptedBannerLink(link)) m_window.openLink(link);
}

}  // namespace tessarn::app
