// Key derivation: what a user remembers in, the key material out. The
// pipeline reads its inputs once, drives the hash and PBKDF2 instances of a
// component set, and reports progress and notices a cancel request through
// the calling thread's operation observer.
#pragma once

#include "core/components.h"
#include "core/key_constants.h"
#include "crypto/secure.h"
#include "crypto/user_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

/// The longest password and passphrase the key inputs take (UTF-16 units),
/// and the most digits of a PIM.
inline constexpr std::size_t kKeyInputLimit = 128;
inline constexpr std::size_t kPimDigits = 7;

/// The texts of the two refusals of checkKeyInputs.
inline constexpr crypto::UserText kTooShortMessage{TESSARN_TEXT(
    "core",
    "Warning:\nPassword AND Passphrase must be atleast 10 characters long.\nPlease choose a "
    "longer password.\nSTOPPING PROCESS NOW")};
inline constexpr crypto::UserText kPimTooSmallMessage{TESSARN_TEXT(
    "core", "Warning:\nThe PIM must be a number from 1 upwards.\nSTOPPING PROCESS NOW")};
/// The inputs of "Initialize Keys".
struct KeyInputs {
    Text password;    // the text of the password field
    Text passphrase;  // the text of the passphrase field
    Text pim;         // the text of the PIM field; converted where the run first needs it
    std::array<Text, 6> specialCharacters;  // X1..X6
    /// The selected style; none selected computes as Paranoia.
    std::optional<KeyStyle> style;
};

/// What the message crypter needs: the key (shown in the Key field), the two salts and
/// the two sub-keys (ASCII hex, equal to each other).
struct KeyMaterial {
    Text key;
    Text salt1, salt2;
    crypto::SecureString subKey2, subKey3;

    bool operator==(const KeyMaterial&) const = default;
};

/// The checks before a run, in the order the window makes them.
enum class KeyInputFault {
    None,
    TooShort,     // password or passphrase under 10 UTF-16 units (before a U+0000)
    PimTooSmall,  // a PIM under which a derivation runs no iteration
};
/// A PIM that is no number passes: the run meets it as the conversion error.
KeyInputFault checkKeyInputs(const KeyInputs& inputs);
/// The text of a fault (empty for None).
std::u16string_view keyInputFaultMessage(KeyInputFault fault);
/// The first check alone (the add operation opens with it too).
bool keyInputsLongEnough(const Text& password, const Text& passphrase);
/// The second alone: false for a number under 1, or whose final count (33 x
/// PIM in 32 bits) is under 1; true for a text that is no number.
bool pimIterates(const Text& pim);

/// The lengths in bits the style gives the salts and the final key.
struct KeyLengths {
    std::int32_t salt;
    std::int32_t final;
};
KeyLengths keyLengthsOf(std::optional<KeyStyle> style);

/// A run in progress and what it has produced. `material` starts as the
/// material of the previous run (a run with a PIM below 1 keeps its
/// sub-keys) and is updated as each step completes, so after a failure or a
/// cancel it holds what the window shows: the salts once both are derived,
/// the running value (the key field's intermediate text) and the sub-keys of
/// the last completed pass.
struct KeyRun {
    KeyMaterial material;
    bool saltsDerived = false;
    bool finished = false;
};

/// The whole pipeline. The inputs are not checked (checkKeyInputs does
/// that); a PIM that is no number raises the conversion error after the
/// first pre-hash, as the window does.
void deriveKeys(Components& components, const KeyInputs& inputs, KeyRun& run);
/// The same from a first run's state (empty sub-keys); throws on failure.
KeyMaterial deriveKeys(Components& components, const KeyInputs& inputs);

// The steps, in the order deriveKeys runs them.

/// SHA-256 over a key input joined to the PIM text (passwordPreHash, passphrasePreHash).
Text preHash(crypto::TipcHash& hash, const Text& inputAndPim);
/// One derived salt: PBKDF2 over the input joined to the PIM, salted with its
/// pre-hash.
Text saltOf(crypto::TipcPBKDF& kdf, std::int32_t n, const Text& inputAndPim, const Text& preHash,
            std::int32_t bits);
/// The keyed loop: n HMAC-SHA-512 passes over the running value, keyed with
/// the passphrase and the second salt (keyedHash keeps that key).
Text keyedLoop(crypto::TipcHash& hmac, const Text& start, std::int32_t n, KeyRun& run);
/// The substitution loop: n passes of a SHA3-256 digest and the six in-loop
/// substitutions; the sub-keys are the digest of the last pass's text.
Text substitutionLoop(crypto::TipcHash& sha3, const Text& start,
                      const std::array<Text, 6>& specialCharacters, std::int32_t n, KeyRun& run);
/// The final key: PBKDF2 over the running value, 33 x n iterations, salted
/// with the sub-key, the third digest and the second salt.
Text finalKey(crypto::TipcPBKDF& kdf, std::int32_t n, const Text& running, const Text& salt,
              std::int32_t bits);
/// Its shaping: the four stages of substitutions, stage 2 inserting the
/// special-character texts.
Text shapeKey(Text key, const std::array<Text, 6>& specialCharacters);

/// 33 x n in 32-bit arithmetic, the iterations of the final key.
std::int32_t finalIterations(std::int32_t n);

/// The special-character texts of a style's presets.
std::array<Text, 6> presetTexts(KeyStyle style);

}  // namespace tessarn::core
