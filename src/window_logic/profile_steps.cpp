/*
 * Runs the sealing or opening of a profile in two halves, so that the computing stays apart from
 * the window. read() collects the passwords into m_lock, seal() or open() hands m_lock and m_run
 * to the core, and write() replays on the controls what m_run recorded. m_run is the link between
 * the halves: it keeps its progress marks when the core throws, so write() can stop at the point
 * the run reached.
 */
#include "window_logic/profile_steps.h"

#include "crypto/codepage.h"
#include "window_logic/keys.h"
#include "window_logic/messages.h"
#include "window_logic/shown_text.h"
#include "window_logic/tessarn.h"

namespace tessarn::contacts {
namespace {

using app::Control;

i18n::Text pressStarting(bool seal) {
    return seal ? crypter::kEncryptStarting : crypter::kDecryptStarting;
}

}  // namespace

void ProfileSteps::read(const Text& buddyListPassword, const Text& pin,
                        const core::KeyInputs& held) {
    m_lock.buddyListPassword = buddyListPassword;
    m_lock.pin = pin;
    // Under any other style the characters m_lock already holds stay in place.
    if (held.style == core::KeyStyle::Paranoia) m_lock.specialCharacters = held.specialCharacters;
}

void ProfileSteps::watch(const Status& status) {
    // The callback stays in m_run and points back at this object through m_seal, while status is
    // held as a copy.
    m_run.onStep = [this, status](core::ProfileStep step) {
        switch (step) {
            case core::ProfileStep::KeysStarting:
                return status(i18n::tr16(keygen::kStartingCalculations));
            case core::ProfileStep::KeysFinished:
                return status(i18n::tr16(keygen::kHashingCompleted));
            case core::ProfileStep::PressStarting:
                return status(i18n::tr16(pressStarting(m_seal)));
        }
    };
}

void ProfileSteps::seal(core::Components& c, const core::ProfileRecord& record,
                        const Status& status) {
    watch(status);
    core::sealProfile(c, record, m_lock, m_run);
}

core::ProfileRecord ProfileSteps::open(core::Components& c, const Text& fileText,
                                       const Status& status) {
    watch(status);
    return core::openProfileText(c, fileText, m_lock, m_run);
}

void ProfileSteps::write(app::TTessarn& t, bool showMessage) const {
    app::FrontEnd& w = t.window();
    if (!m_run.firstKey) return;
    w.setText(Control::I, m_run.keys.first);
    if (!m_run.secondKey) return;
    w.setText(Control::K, m_run.keys.second);
    w.setText(Control::Iter, Text(core::kProfilePim));
    w.setChecked(Control::Default, true);
    keygen::showKeyRun(t, core::profileKeyInputs(m_run.keys, m_lock.specialCharacters),
                       m_run.keyRun);
    // With 3 presses started and 2 done, the last pass sets only the starting text, so Status ends
    // on the press that did not finish.
    for (int i = 0; i < m_run.pressesStarted; ++i) {
        // Selecting the choice that is selected already runs nothing.
        w.setChecked(crypter::radioOf(core::profilePressChoice(m_seal, i)), true);
        w.setText(Control::Status, app::shown(pressStarting(m_seal)));
        if (i < m_run.pressesDone)
            w.setText(Control::Status,
                      app::shown(m_seal ? crypter::kEncryptFinished : crypter::kDecryptFinished));
    }
    // Without a completed layer there is no output to show, and the memo keeps its text.
    if (showMessage && m_run.layersDone > 0)
        w.setText(Control::Message,
                  crypto::bytesToText(m_run.message, t.components().AES.codePage()));
}

}  // namespace tessarn::contacts
