#include "window_logic/profile_steps.h"

#include "core/convert.h"
#include "core/message.h"
#include "core/profile.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"
#include "window_logic/messages.h"
#include "window_logic/shown_text.h"
#include "window_logic/tessarn.h"

namespace tessarn::contacts {
namespace {

using app::Control;

// Opening runs the sealing presses back in the reverse order.
core::Choice pressChoice(bool seal, int press) {
    const auto& choices = core::kSealingChoices;
    return choices[static_cast<std::size_t>(seal ? press
                                                 : static_cast<int>(choices.size()) - 1 - press)];
}

}  // namespace

void ProfileSteps::read(app::TTessarn& t) {
    app::FrontEnd& w = t.window();
    m_pin = w.text(Control::Pin);
    m_buddyListPassword = w.text(Control::BddyLstPw);
    m_keys.in.pim = Text(core::kProfilePim);
    // Selecting Paranoia puts its presets into X1..X6 only when it was not
    // selected already; otherwise the texts there take part in the keys.
    if (w.checked(Control::Default)) {
        const core::KeyInputs now = keygen::keyInputsOf(w);
        m_keys.in.specialCharacters = now.specialCharacters;
        m_keys.in.style = now.style;
        return;
    }
    const keygen::KeyStyleInfo& paranoia =
        keygen::kKeyStyles[static_cast<std::size_t>(core::KeyStyle::Paranoia)];
    for (std::size_t i = 0; i < 6; ++i) m_keys.in.specialCharacters[i] = Text(paranoia.presets[i]);
    m_keys.in.style = core::KeyStyle::Paranoia;
}

void ProfileSteps::run(app::TTessarn& t, const core::KeyMaterial& previous, crypto::Bytes& message,
                       const Status& status) {
    core::Components& c = t.components();
    std::int32_t pin = 0;
    if (m_seal && core::TryStrToInt(m_pin, pin) && !core::pinIterates(pin)) throw core::EWeakPin();
    // P first: a Pin that is no number fails before anything has changed.
    pin = core::StrToInt(m_pin);
    m_keys.in.password = core::firstProfileKey(c, m_buddyListPassword, pin);
    m_firstKey = true;
    m_keys.in.passphrase = core::secondProfileKey(c, m_keys.in.password, pin);
    m_secondKey = true;
    m_keys.run.material = previous;
    status(i18n::tr16(keygen::kStartingCalculations));
    keygen::runKeys(c, m_keys.in, m_keys.run);
    status(i18n::tr16(keygen::kHashingCompleted));
    for (int press = 0; press < static_cast<int>(core::kSealingChoices.size()); ++press) {
        const core::Choice choice = pressChoice(m_seal, press);
        ++m_pressesStarted;
        crypto::OperationScope operation(
            i18n::tr16(m_seal ? crypter::kEncrypting : crypter::kDecrypting), 0);
        status(i18n::tr16(m_seal ? crypter::kEncryptStarting : crypter::kDecryptStarting));
        int layers = 0;
        try {
            if (m_seal)
                core::encryptMessage(c, choice, m_keys.run.material, message, &layers, &operation);
            else
                core::decryptMessage(c, choice, m_keys.run.material, message, &layers, &operation);
        } catch (...) {
            m_layersDone += layers;
            throw;
        }
        m_layersDone += layers;
        ++m_pressesDone;
    }
}

void ProfileSteps::write(app::TTessarn& t, const crypto::Bytes& message) const {
    app::FrontEnd& w = t.window();
    if (!m_firstKey) return;
    w.setText(Control::I, m_keys.in.password);
    if (!m_secondKey) return;
    w.setText(Control::K, m_keys.in.passphrase);
    w.setText(Control::Iter, Text(core::kProfilePim));
    w.setChecked(Control::Default, true);
    keygen::showKeyRun(t, m_keys.in, m_keys.run);
    for (int i = 0; i < m_pressesStarted; ++i) {
        // Selecting the choice that is selected already runs nothing.
        w.setChecked(crypter::radioOf(pressChoice(m_seal, i)), true);
        w.setText(Control::Status,
                  app::shown(m_seal ? crypter::kEncryptStarting : crypter::kDecryptStarting));
        if (i < m_pressesDone)
            w.setText(Control::Status,
                      app::shown(m_seal ? crypter::kEncryptFinished : crypter::kDecryptFinished));
    }
    if (m_layersDone > 0)
        w.setText(Control::Message, crypto::bytesToText(message, t.components().AES.codePage()));
}

}  // namespace tessarn::contacts
