// "Initialize Keys" and the key-style buttons: the fields in, the core's
// pipeline, the results and the length displays out.
#include "app/tessarn.h"
#include "core/convert.h"
#include "core/keys.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "keygen/keygen.h"

namespace tessarn::keygen {
namespace {

using app::Control;
using app::FrontEnd;
using app::kSpecialCharacterFields;
using app::TTessarn;
using core::IntToStr;

// The style the selected buttons give; none selected computes as Paranoia.
// The style handlers keep at most one selected.
std::optional<core::KeyStyle> selectedStyle(FrontEnd& w) {
    if (w.checked(Control::LUKS)) return core::KeyStyle::LUKS;
    if (w.checked(Control::VeraCrypt)) return core::KeyStyle::VeraCrypt;
    if (w.checked(Control::ezmode)) return core::KeyStyle::EasyMode;
    if (w.checked(Control::Default)) return core::KeyStyle::Paranoia;
    return std::nullopt;
}

std::array<Text, 6> specialCharacters(FrontEnd& w) {
    std::array<Text, 6> x;
    // The same field order in which selectKeyStyle() writes the presets, so presets[i] comes back
    // as x[i].
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = w.text(kSpecialCharacterFields[i]);
    return x;
}

// Reads all fields at once, so that CalcClick() checks and derives from the same values.
core::KeyInputs keyInputsOf(FrontEnd& w) {
    return {w.text(Control::I), w.text(Control::K), w.text(Control::Iter), specialCharacters(w),
            selectedStyle(w)};
}

// What a run stopped or ended at, as the window shows it: the salts and
// their length displays once both are derived, the running value in O and
// the sub-keys.
void showRun(TTessarn& t, const core::KeyInputs& in, const core::KeyRun& run) {
    FrontEnd& w = t.window();
    const core::KeyMaterial& m = run.material;
    // A run that stopped before both salts were there leaves the salt fields and their lengths as
    // they are.
    if (run.saltsDerived) {
        w.setText(Control::HashSalt1, m.salt1);
        // The length shown is that of salt and password together: a salt of 128 units and a
        // password of 12 show 140.
        w.setText(Control::PWLength,
                  IntToStr(static_cast<long long>(m.salt1.size() + in.password.size())));
        w.setText(Control::HashSalt2, m.salt2);
        w.setText(Control::PassphraseLength,
                  IntToStr(static_cast<long long>(m.salt2.size() + in.passphrase.size())));
    }
    w.setText(Control::O, m.key);
    t.unit().SubKey2 = m.subKey2;
    t.unit().SubKey3 = m.subKey3;
}

// Takes the style's row by its enum value, so kKeyStyles has to stay in the order of KeyStyle. The
// presets overwrite whatever the special-character fields held. No key is derived here: the style
// counts at the next CalcClick(), which reads the buttons again through selectedStyle().
void selectKeyStyle(TTessarn& t, keygen::KeyStyle style) {
    const keygen::KeyStyleInfo& info = kKeyStyles[static_cast<std::size_t>(style)];
    FrontEnd& w = t.window();
    // Clears the other buttons only; the style's own button is left as it is, not checked here.
    for (const keygen::KeyStyleInfo& other : kKeyStyles)
        if (other.button != info.button) w.setChecked(other.button, false);
    w.setEnabled(Control::Calc, true);
    for (std::size_t i = 0; i < 6; ++i)
        w.setText(kSpecialCharacterFields[i], Text(info.presets[i]));
    // Count and character: a string of one character, the style's code.
    t.unit().KeyStyleCode = crypto::SecureString(1, info.code);
    w.setText(Control::Status, Text(info.status));
}

// Returns false in every case, so a check can be written as `passes || refuse(...)` and pass the
// result on.
bool refuse(TTessarn& t, std::u16string_view message) {
    t.window().showMessage(Text(message));
    t.unit().KeysInitialized = false;
    return false;
}

}  // namespace
}  // namespace tessarn::keygen

namespace tessarn::app {

using keygen::keyInputsOf;
using keygen::refuse;
using keygen::showRun;

// The material a run starts from: what the window and the unit hold now. showRun() writes the
// material back even after a failure, so starting from empty values could blank the key field and
// the sub-keys when a run stops early.
core::KeyMaterial keyMaterialOf(TTessarn& t) {
    FrontEnd& w = t.window();
    return {w.text(Control::O), w.text(Control::HashSalt1), w.text(Control::HashSalt2),
            t.unit().SubKey2, t.unit().SubKey3};
}

Ending TTessarn::CalcClick() {
    FrontEnd& w = m_window;
    const core::KeyInputs in = keyInputsOf(w);
    // Checked before the operation is opened or any result field is written: a refusal shows its
    // message and clears KeysInitialized, and the earlier key stays on display.
    switch (core::checkKeyInputs(in)) {
        case core::KeyInputFault::TooShort:
            refuse(*this, keygen::kTooShortMessage);
            return Ending::Refused;
        case core::KeyInputFault::PimTooSmall:
            refuse(*this, keygen::kPimTooSmallMessage);
            return Ending::Refused;
        case core::KeyInputFault::None:
            break;
    }
    // A PIM that is no number counts as 0 for the amount of work only, so this line does not fail
    // on it; the conversion error is left to the derivation.
    crypto::OperationScope operation(u"Initialize Keys", core::calcWork(core::numberOr(in.pim, 0)));
    m_unit.KeysInitialized = true;
    w.setText(Control::Status, u"Starting Calculations. Please wait until finished");
    // The derivation runs within this call, so the text is painted before it begins.
    w.repaintStatus();
    core::KeyRun run;
    run.material = keyMaterialOf(*this);
    try {
        core::deriveKeys(m_components, in, run);
    } catch (...) {
        // The run is filled in as it goes, so what was reached before the failure is shown, and
        // then the same exception goes on to the caller. The key's length and "Hashing Completed"
        // are set only after a full run.
        showRun(*this, in, run);
        throw;
    }
    showRun(*this, in, run);
    w.setText(Control::KeysizeLength,
              core::IntToStr(static_cast<long long>(run.material.key.size())));
    w.setText(Control::Status, u"Hashing Completed");
    w.repaintStatus();
    return Ending::Done;
}

}  // namespace tessarn::app

namespace tessarn::keygen {

bool keyInputsLongEnough(app::TTessarn& t) {
    app::FrontEnd& w = t.window();
    // refuse() runs only when the check fails, and its false becomes the answer. The fields are
    // read afresh here, not taken from a KeyInputs.
    return core::keyInputsLongEnough(w.text(app::Control::I), w.text(app::Control::K)) ||
           refuse(t, kTooShortMessage);
}

// Shows the same message as CalcClick() does for PimTooSmall.
bool pimIterates(app::TTessarn& t) {
    return core::pimIterates(t.window().text(app::Control::Iter)) || refuse(t, kPimTooSmallMessage);
}

}  // namespace tessarn::keygen

namespace tessarn::app {

using keygen::selectKeyStyle;

// The four style handlers differ only in the row of kKeyStyles they pick.
void TTessarn::DefaultClick() {
    selectKeyStyle(*this, keygen::KeyStyle::Paranoia);
}
void TTessarn::LUKSClick() {
    selectKeyStyle(*this, keygen::KeyStyle::LUKS);
}
void TTessarn::VeraCryptClick() {
    selectKeyStyle(*this, keygen::KeyStyle::VeraCrypt);
}
void TTessarn::ezmodeClick() {
    selectKeyStyle(*this, keygen::KeyStyle::EasyMode);
}

}  // namespace tessarn::app
