// The profile's steps in the window: the core's sealing or opening, run on
// what the window held at the press, with the status texts of the steps it
// begins; then what it reached written back as the window shows the profile
// keys in I and K, Paranoia selected, "Initialize Keys" on them and three
// presses of Encrypt or Decrypt. The computing touches no front end.
#pragma once

#include "core/keys.h"
#include "core/profile.h"
#include "crypto/secure.h"

#include <array>
#include <functional>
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

    /// At the press, from values the operation has read: the buddy-list
    /// password, the PIN, and the key inputs the fields hold. When Paranoia is
    /// selected already, their special-character texts take part in the
    /// profile keys (selecting it again puts no presets there); otherwise the
    /// Paranoia presets do.
    void read(const Text& buddyListPassword, const Text& pin, const core::KeyInputs& held);
    /// The key material the window holds when the profile's "Initialize
    /// Keys" starts (what a run that stops early leaves in O).
    void setPrevious(const core::KeyMaterial& previous) { m_run.keyRun.material = previous; }

    /// The core's steps; what they reached stays for write() also after a
    /// failure or a cancel.
    void seal(core::Components& components, const core::ProfileRecord& record,
              const Status& status);
    core::ProfileRecord open(core::Components& components, const Text& fileText,
                             const Status& status);

    /// On the window's thread: what the steps reached. With `showMessage`,
    /// the output of the last completed layer goes into the memo (where it
    /// stays for the user to see), once a layer has completed.
    void write(app::TTessarn& window, bool showMessage) const;

    /// The output of the last completed layer: the file's bytes once sealed.
    const crypto::Bytes& message() const { return m_run.message; }
    /// What the window's key setup holds once the steps have run: the texts
    /// X1..X6 and the key material of the profile's keys.
    const std::array<Text, 6>& specialCharacters() const { return m_lock.specialCharacters; }
    const core::KeyMaterial& material() const { return m_run.keyRun.material; }

private:
    void watch(const Status& status);

    bool m_seal;
    core::ProfileLock m_lock;
    core::ProfileRun m_run;
};

}  // namespace tessarn::contacts
