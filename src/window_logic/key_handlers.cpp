// "Initialize Keys" and the key-style buttons: the fields in, the core's
// pipeline, the results and the length displays out.
#include "core/convert.h"
#include "core/keys.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"
#include "window_logic/shown_text.h"
#include "window_logic/tessarn.h"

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
    // The first checked button in this order wins, so with two checked LUKS would come before the
    // rest. An empty result means that no button is checked, which is not the same as Paranoia
    // being chosen.
    if (w.checked(Control::LUKS)) return core::KeyStyle::LUKS;
    if (w.checked(Control::VeraCrypt)) return core::KeyStyle::VeraCrypt;
    if (w.checked(Control::ezmode)) return core::KeyStyle::EasyMode;
    if (w.checked(Control::Default)) return core::KeyStyle::Paranoia;
    return std::nullopt;
}

std::array<Text, 6> specialCharacters(FrontEnd& w) {
    std::array<Text, 6> x;
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = w.text(kSpecialCharacterFields[i]);
    return x;
}

// What a run stopped or ended at, as the window shows it: the salts and
// their length displays once both are derived, the running value in O and
// the sub-keys.
void showRun(TTessarn& t, const core::KeyInputs& in, const core::KeyRun& run) {
    FrontEnd& w = t.window();
    const core::KeyMaterial& m = run.material;
    // Until the salts are derived, their fields and length displays keep what they showed. O and
    // the sub-keys are written either way: InitializeKeys::start fills the run with the previous
    // material, so values the run has not replaced go back unchanged.
    if (run.saltsDerived) {
        w.setText(Control::HashSalt1, m.salt1);
        // The length shown is salt plus password: a salt of 64 units and a password of 12 give 76.
        // The passphrase's display adds up the same way with the second salt.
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

// The style's numeric value is the index into kKeyStyles, so the table's rows must stand in the
// order of the enumerators.
void selectKeyStyle(TTessarn& t, core::KeyStyle style) {
    const keygen::KeyStyleInfo& info = kKeyStyles[static_cast<std::size_t>(style)];
    FrontEnd& w = t.window();
    // Only the other buttons are cleared; the check mark of the chosen one is not set here.
    for (const keygen::KeyStyleInfo& other : kKeyStyles)
        if (other.button != info.button) w.setChecked(other.button, false);
    w.setEnabled(Control::Calc, true);
    // The presets overwrite whatever stood in the six fields, and keyInputsOf later reads the
    // fields, so edits made after choosing a style count.
    for (std::size_t i = 0; i < 6; ++i)
        w.setText(kSpecialCharacterFields[i], Text(info.presets[i]));
    t.unit().KeyStyleCode = crypto::SecureString(1, info.code);
    w.setText(Control::Status, app::shown(info.status));
}

// The constant false lets a check return this call directly or put it after ||. Key material
// already in the window stays; only the flag is cleared.
bool refuse(TTessarn& t, std::u16string_view message) {
    t.window().showMessage(Text(message));
    t.unit().KeysInitialized = false;
    return false;
}

}  // namespace

core::KeyInputs keyInputsOf(FrontEnd& w) {
    return {w.text(Control::I), w.text(Control::K), w.text(Control::Iter), specialCharacters(w),
            selectedStyle(w)};
}

bool keyInputsAccepted(TTessarn& t, const core::KeyInputs& in) {
    switch (core::checkKeyInputs(in)) {
        case core::KeyInputFault::TooShort:
            return refuse(t, core::kTooShortMessage);
        case core::KeyInputFault::PimTooSmall:
            return refuse(t, core::kPimTooSmallMessage);
        case core::KeyInputFault::None:
            break;
    }
    return true;
}

void runKeys(core::Components& components, const core::KeyInputs& in, core::KeyRun& run) {
    // The scope has to outlive deriveKeys, which runs inside it. A PIM that is no number counts as
    // 0 for the work estimate, so the estimate itself does not fail on it.
    crypto::OperationScope operation(i18n::tr16("Operation", "Initialize Keys"),
                                     core::calcWork(core::numberOr(in.pim, 0)));
    core::deriveKeys(components, in, run);
}

void showKeyRun(TTessarn& t, const core::KeyInputs& in, const core::KeyRun& run) {
    t.unit().KeysInitialized = true;
    FrontEnd& w = t.window();
    w.setText(Control::Status, app::shown(kStartingCalculations));
    showRun(t, in, run);
    // A run that stopped early leaves the starting status in place and the key's length display as
    // it was.
    if (!run.finished) return;
    w.setText(Control::KeysizeLength,
              core::IntToStr(static_cast<long long>(run.material.key.size())));
    w.setText(Control::Status, app::shown(kHashingCompleted));
}

}  // namespace tessarn::keygen

namespace tessarn::app {

using keygen::keyInputsAccepted;
using keygen::keyInputsOf;
using keygen::refuse;
using keygen::showKeyRun;

// The counterpart of showRun: the key and salts come back from the window's fields, the sub-keys
// from the unit. The order must match the members of KeyMaterial.
core::KeyMaterial keyMaterialOf(TTessarn& t) {
    FrontEnd& w = t.window();
    return {w.text(Control::O), w.text(Control::HashSalt1), w.text(Control::HashSalt2),
            t.unit().SubKey2, t.unit().SubKey3};
}

namespace {

// "Initialize Keys": the inputs and the previous material read at the press,
// the pipeline on them, the material written back.
class InitializeKeys final : public HandlerWork {
public:
    explicit InitializeKeys(TTessarn& t) : m_t(t) {}

    bool start() override {
        m_in = keyInputsOf(m_t.window());
        if (!keyInputsAccepted(m_t, m_in)) return false;
        // Taken only after the checks pass, so a refusal leaves both the run and the status alone.
        m_run.material = keyMaterialOf(m_t);
        m_t.window().showWorkStatus(app::shown(keygen::kStartingCalculations));
        return true;
    }
    // Works on the members and the components alone; the window is read in start and written in
    // reached and done.
    void run() override { keygen::runKeys(m_t.components(), m_in, m_run); }
    void reached() override { showKeyRun(m_t, m_in, m_run); }
    Ending done() override {
        showKeyRun(m_t, m_in, m_run);
        // showKeyRun only sets the status, so the repaint has to follow it.
        m_t.window().repaintStatus();
        return Ending::Done;
    }

private:
    TTessarn& m_t;
    core::KeyInputs m_in;
    core::KeyRun m_run;
};

}  // namespace

std::unique_ptr<HandlerWork> initializeKeysWork(TTessarn& t) {
    return std::make_unique<InitializeKeys>(t);
}

// The work lives on this call's stack, whereas initializeKeysWork gives a caller one to own. Both
// hold a reference to the window object, which must outlive them.
Ending TTessarn::CalcClick() {
    InitializeKeys work(*this);
    return runWhole(work);
}

}  // namespace tessarn::app

namespace tessarn::keygen {

// The box appears only when the check fails, since || skips refuse after a true result.
bool keyInputsLongEnough(app::TTessarn& t) {
    app::FrontEnd& w = t.window();
    return core::keyInputsLongEnough(w.text(app::Control::I), w.text(app::Control::K)) ||
           refuse(t, core::kTooShortMessage);
}

bool pimIterates(app::TTessarn& t) {
    return core::pimIterates(t.window().text(app::Control::Iter)) ||
           refuse(t, core::kPimTooSmallMessage);
}

}  // namespace tessarn::keygen

namespace tessarn::app {

using keygen::selectKeyStyle;

// Computes like having no button checked, but also fills in the presets and enables Calc.
void TTessarn::DefaultClick() {
    selectKeyStyle(*this, core::KeyStyle::Paranoia);
}
void TTessarn::LUKSClick() {
    selectKeyStyle(*this, core::KeyStyle::LUKS);
}
void TTessarn::VeraCryptClick() {
    selectKeyStyle(*this, core::KeyStyle::VeraCrypt);
}
void TTessarn::ezmodeClick() {
    selectKeyStyle(*this, core::KeyStyle::EasyMode);
}

}  // namespace tessarn::app
