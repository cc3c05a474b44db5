// Sealing and opening a buddy profile: the plain record of four lines, the
// keys derived from the buddy-list password and the PIN, and the nine cipher
// layers between the record and the file's bytes. Writing and reading the
// file stay with the file module (core/profile_file.h).
#pragma once

#include "core/components.h"
#include "core/keys.h"
#include "core/message.h"
#include "crypto/error.h"
#include "crypto/secure.h"
#include "crypto/user_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

/// Decimal text of P*P*P + P + P in 32-bit two's-complement arithmetic (every
/// product and sum modulo 2^32, read as signed). The wrap-around above 1290 is
/// part of the file format: existing profiles only open with the wrapped salt.
Text profileSalt(std::int32_t pin);
/// 333 * P, wrapped the same way.
std::int32_t profileIterations(std::int32_t pin);
/// False for a PIN under which the profile keys run no iteration (333 x P
/// below 1): they would then not depend on the buddy-list password. New
/// profiles are refused such a PIN; a stored file sealed with one still opens.
bool pinIterates(std::int32_t pin);
/// The rule of new profiles on a PIN text: false for a number under which
/// the profile keys run no iteration. A text that is no number passes: the
/// sealing meets it as the conversion error where it first needs the PIN.
bool pinAcceptedForSealing(const Text& pin);

/// The most digits of a PIN.
inline constexpr std::size_t kPinDigits = 4;

/// The refusal of too short a buddy-list password (10 characters or fewer).
inline constexpr crypto::UserText kShortBuddyListPassword{TESSARN_TEXT(
    "core",
    "Could not add buddy to your buddylist!\nReason: The BuddyList Password is too short ")};
bool buddyListPasswordLongEnough(const Text& password);

/// The message box text of a refused PIN.
inline constexpr crypto::UserText kPinTooSmallMessage{TESSARN_TEXT(
    "core",
    "Could not add buddy to your buddylist!\nReason: The Pin must be a number from 1 upwards")};

/// Raised by sealing under a PIN that runs no iteration.
class EWeakPin : public crypto::ETessarn {
public:
    EWeakPin();
};

/// The four fields of a profile.
struct ProfileRecord {
    Text password, passphrase, pim, keyStyleCode;

    bool operator==(const ProfileRecord&) const = default;
};

/// The length of a record's text (profileRecord): the fields and three CR LF.
std::size_t profileRecordLength(const ProfileRecord& record);

/// The four lines joined by CR LF, no line break after the last.
Text profileRecord(const Text& password, const Text& passphrase, const Text& pim,
                   const Text& keyStyleCode);
/// The four fields of a decrypted record: line i (lines separated by CR LF),
/// an empty text for a missing line; lines after the fourth are ignored.
std::array<Text, 4> readProfileRecord(const Text& text);

/// Whether a decrypted record holds key inputs that an add can have saved:
/// password and passphrase long enough for "Initialize Keys", a PIM that is
/// a number. Anything else comes from a damaged file or wrong profile keys.
bool couldBeSaved(const std::array<Text, 4>& record);
inline constexpr crypto::UserText kDamagedProfileMessage{
    TESSARN_TEXT("core", "The buddy profile could not be loaded.")};
inline constexpr crypto::UserText kDamagedProfileDetail{TESSARN_TEXT(
    "core", "The profile file is damaged, or the buddy-list password or PIN is wrong.")};
/// An opened record whose key inputs no add can have saved (couldBeSaved)
/// fails with kDamagedProfileMessage and kDamagedProfileDetail.
void checkOpenedRecord(const ProfileRecord& record);

/// What protects a profile. The profile keys are derived with the Paranoia
/// style and these special-character texts: the Paranoia presets, unless
/// the caller works with other texts (the window uses the texts in its
/// fields when Paranoia is already selected there).
struct ProfileLock {
    Text buddyListPassword;
    Text pin;  // converted first: a text that is no number fails before anything runs
    std::array<Text, 6> specialCharacters = presetTexts(KeyStyle::Paranoia);
};

/// The two profile keys on profilePbkdf: the first from the buddy-list
/// password (512 bits), the second from the first (1024 bits).
struct ProfileKeys {
    Text first, second;
};
ProfileKeys deriveProfileKeys(Components& components, const Text& buddyListPassword,
                              std::int32_t pin);
/// Each of the two alone, for a caller that shows the first before the second.
Text firstProfileKey(Components& components, const Text& buddyListPassword, std::int32_t pin);
Text secondProfileKey(Components& components, const Text& firstKey, std::int32_t pin);
/// The inputs of "Initialize Keys" that the profile keys give: the keys as
/// password and passphrase, the profile's own PIM, Paranoia.
KeyInputs profileKeyInputs(const ProfileKeys& keys, const std::array<Text, 6>& specialCharacters);
/// The profile's own PIM.
inline constexpr std::u16string_view kProfilePim = u"3333";

/// The choices whose layers seal a record, in order; opening runs them in the
/// reverse order.
inline constexpr std::array<Choice, 3> kSealingChoices{
    Choice::AesBlowfishTwofish, Choice::AesBlowfishTwofish, Choice::CastAesBlowfish};

/// The choice of the given press (0..2) of a sealing, or of an opening (the
/// sealing's presses in the reverse order).
Choice profilePressChoice(bool seal, int press);

/// The steps of a sealing or an opening that a caller may show as they begin:
/// "Initialize Keys" on the profile keys, its end, and each press.
enum class ProfileStep { KeysStarting, KeysFinished, PressStarting };

/// A sealing or an opening in progress and what it has reached, as KeyRun is
/// for the keys: updated as each step completes, so that after a failure or
/// a cancel (noticed inside the derivations and the layers) it holds what the
/// steps got to. Progress goes to the thread's operation observer.
struct ProfileRun {
    /// The profile keys, the first and then the second once derived.
    ProfileKeys keys;
    bool firstKey = false, secondKey = false;
    /// "Initialize Keys" on them; its material starts as the caller sets it
    /// (what the window holds before), as for any run.
    KeyRun keyRun;
    /// The presses begun and completed, and the layers completed over all.
    int pressesStarted = 0, pressesDone = 0, layersDone = 0;
    /// The output of the last completed layer (the input before the first):
    /// after a sealing, the file's bytes; after an opening it is wiped.
    crypto::Bytes message;
    /// Told as each step begins, on the running thread; may be empty.
    std::function<void(ProfileStep)> onStep;
};

/// The file's bytes: the record's text through AES->Blowfish->Twofish twice
/// and CAST->AES->Blowfish once (kSealingChoices). A PIN that runs no
/// iteration raises EWeakPin first.
crypto::Bytes sealProfile(Components& components, const ProfileRecord& record,
                          const ProfileLock& lock);
/// The same steps for a caller that has applied the PIN rule where it read
/// the PIN (pinAcceptedForSealing) and shows the steps: the bytes end in
/// run.message.
void sealProfile(Components& components, const ProfileRecord& record, const ProfileLock& lock,
                 ProfileRun& run);
/// The record back from a file's bytes (decoded as a profile file is read).
ProfileRecord openProfile(Components& components, const crypto::Bytes& fileBytes,
                          const ProfileLock& lock);
/// The same from the file's text as decoded.
ProfileRecord openProfileText(Components& components, const Text& fileText,
                              const ProfileLock& lock);
ProfileRecord openProfileText(Components& components, const Text& fileText, const ProfileLock& lock,
                              ProfileRun& run);

}  // namespace tessarn::core
