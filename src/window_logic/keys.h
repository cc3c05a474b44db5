// Key generation in the window: the key-style buttons with their captions'
// status texts and presets, and the checks that "Initialize Keys" and
// "Add/Update Buddy" open with. The pipeline itself is in the core.
#pragma once

#include "core/key_constants.h"
#include "core/keys.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "core/replace_all.h"
#include "i18n/translate.h"
#include "window_logic/window_state.h"

#include <array>
#include <string_view>

namespace tessarn::app {
class FrontEnd;
class TTessarn;
}  // namespace tessarn::app

namespace tessarn::keygen {

using app::Text;

struct KeyStyleInfo {
    app::Control button;
    char code;  // KeyStyleCode
    i18n::Text status;
    std::array<std::u16string_view, 6> presets;  // X1 .. X6
};
extern const std::array<KeyStyleInfo, 4> kKeyStyles;

/// The check that opens "Initialize Keys" and "Add/Update Buddy": a password or
/// passphrase shorter than 10 UTF-16 units shows the warning, clears
/// KeysInitialized and returns false. Only the units before a U+0000 count:
/// the rest never reaches a derivation.
bool keyInputsLongEnough(app::TTessarn& window);

/// The check after it: a PIM under which a derivation of "Initialize Keys"
/// would run no iteration (below 1, or 33 x PIM wrapping below 1) leaves the
/// key independent of the password. It shows kPimTooSmallMessage, clears
/// KeysInitialized and returns false. A PIM that is no number passes here and
/// fails with the conversion error where the run first needs it.
bool pimIterates(app::TTessarn& window);

// "Initialize Keys" in steps, for the work that runs it and for the contact
// operations that run it inside their own.

/// The status texts of a run: at its start, and once it has finished.
inline constexpr i18n::Text kStartingCalculations =
    TESSARN_TEXT("Status", "Starting Calculations. Please wait until finished");
inline constexpr i18n::Text kHashingCompleted = TESSARN_TEXT("Status", "Hashing Completed");
/// The inputs as the fields hold them.
core::KeyInputs keyInputsOf(app::FrontEnd& window);
/// The checks before a run: a refusal shows its box, clears KeysInitialized
/// and returns false.
bool keyInputsAccepted(app::TTessarn& window, const core::KeyInputs& in);
/// The run itself, as an operation of its own ("Initialize Keys") or a step
/// of the enclosing one; touches no front end.
void runKeys(core::Components& components, const core::KeyInputs& in, core::KeyRun& run);
/// What a run leaves in the window, also one that stopped part-way: the
/// start's status, the salts once derived, O and the sub-keys; once finished
/// the key's length and "Hashing Completed" (set, not repainted).
void showKeyRun(app::TTessarn& window, const core::KeyInputs& in, const core::KeyRun& run);

}  // namespace tessarn::keygen
