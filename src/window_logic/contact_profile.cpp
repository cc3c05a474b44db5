#include "window_logic/contact_profile.h"

#include "core/convert.h"
#include "core/pim_estimate.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "window_logic/tessarn.h"

#include <algorithm>

namespace tessarn::contacts {
namespace {

using app::Control;

// Profile files are in the seven choices' format: while one is sealed or
// opened, the age box and armor recognition stand aside.
class ClassicFormat {
public:
    explicit ClassicFormat(app::TTessarn& w) : m_w(w), m_before(w.ageFormatInUse) {
        w.ageFormatInUse = false;
    }
    ~ClassicFormat() { m_w.ageFormatInUse = m_before; }
    ClassicFormat(const ClassicFormat&) = delete;
    ClassicFormat& operator=(const ClassicFormat&) = delete;

private:
    app::TTessarn& m_w;
    bool m_before;
};

}  // namespace

void setupProfileKeys(app::TTessarn& w) {
    app::FrontEnd& window = w.window();
    // P first: a Pin that is no number fails before anything has changed.
    const std::int32_t pin = core::StrToInt(window.text(Control::Pin));
    window.setText(Control::I,
                   core::firstProfileKey(w.components(), window.text(Control::BddyLstPw), pin));
    window.setText(Control::K,
                   core::secondProfileKey(w.components(), window.text(Control::I), pin));
    window.setText(Control::Iter, Text(core::kProfilePim));
    // When Paranoia is already selected this runs nothing, and X1..X6 keep
    // the texts they hold; those then take part in the keys (the lock's
    // special-character texts).
    window.setChecked(Control::Default, true);
    window.click(Control::Calc);
}

void sealProfile(app::TTessarn& w) {
    const ClassicFormat classic(w);
    app::FrontEnd& window = w.window();
    std::int32_t pin = 0;
    if (core::TryStrToInt(window.text(Control::Pin), pin) && !core::pinIterates(pin))
        throw core::EWeakPin();
    setupProfileKeys(w);
    window.setChecked(Control::Algo7, true);
    window.click(Control::Cipher);
    window.click(Control::Cipher);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Cipher);
}

void openProfile(app::TTessarn& w) {
    const ClassicFormat classic(w);
    app::FrontEnd& window = w.window();
    setupProfileKeys(w);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Plain);
    window.setChecked(Control::Algo7, true);
    window.click(Control::Plain);
    window.click(Control::Plain);
}

}  // namespace tessarn::contacts
