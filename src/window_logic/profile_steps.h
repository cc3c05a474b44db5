// The profile's own steps in the window, on values: the profile keys put into
// I and K, Paranoia selected, "Initialize Keys" on them, and three presses of
// Encrypt or Decrypt over the profile's text (setupProfileKeys, then
// sealProfile's or openProfile's presses). What the steps take from the
// window is read at the press; the computing touches no front end; what it
// reached is written back as the steps themselves would have written it.
#pragma once

#include "core/keys.h"
#include "crypto/secure.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace tessarn::app {
class TTessarn;
}

namespace tessarn::contacts {

using crypto::Text;

class ProfileSteps {
public:
    /// Shows a status text while the steps run.
    using Status = std::function<void(std::u16string_view)>;

    /// Seals (three Encrypt presses) or opens (three Decrypt presses).
    explicit ProfileSteps(bool seal) : m_seal(seal) {}

    /// At the press: the PIN, the buddy-list password and the key style's
    /// buttons and texts as selecting Paranoia will leave them.
    void read(app::TTessarn& window);
    /// The keys and the presses over `message`, which holds the output of
    /// the last completed layer, also after a failure. `previous` is the key
    /// material the window holds when the profile's "Initialize Keys" starts.
    void run(app::TTessarn& window, const core::KeyMaterial& previous, crypto::Bytes& message,
             const Status& status);
    /// On the window's thread: what run() reached, with `message` (its
    /// output) in the memo once a layer has completed.
    void write(app::TTessarn& window, const crypto::Bytes& message) const;

    /// What the window's key setup holds once the steps have run: the texts
    /// X1..X6 and the style (Paranoia's unless Paranoia was selected
    /// already), and the key material of the profile's keys.
    const std::array<Text, 6>& specialCharacters() const { return m_keys.in.specialCharacters; }
    const std::optional<core::KeyStyle>& style() const { return m_keys.in.style; }
    const core::KeyMaterial& material() const { return m_keys.run.material; }

private:
    bool m_seal;
    // Read at the press.
    Text m_pin, m_buddyListPassword;
    // How far run() got, and what it made.
    bool m_firstKey = false, m_secondKey = false;
    int m_pressesStarted = 0, m_pressesDone = 0, m_layersDone = 0;
    struct KeyStep {
        core::KeyInputs in;
        core::KeyRun run;
    } m_keys;
};

}  // namespace tessarn::contacts
