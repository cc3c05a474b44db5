/*
 * Turns a four-field record into sealed bytes and back. The PIN supplies both the salt and the
 * iteration count of two chained derivations; their results become the password and passphrase
 * given to deriveKeys, and the material from that drives three presses over one buffer,
 * run.message. Sealing and opening share this path and differ in the order of the presses and in
 * how the buffer is filled and read. ProfileRun is updated step by step, so it still tells how far
 * a run came when an exception ends it.
 */
#include "core/profile.h"

#include "core/convert.h"
#include "core/errors.h"
#include "core/message.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <algorithm>

namespace tessarn::core {
namespace {

const Text kLineBreak = u"\r\n";

// One profile key on profilePbkdf, in the order every derivation of the window
// uses: setting, iterations, password, salt, length.
Text deriveProfileKey(crypto::TipcPBKDF& kdf, std::int32_t iterations, const Text& password,
                      const Text& salt, std::int32_t keyLengthBits) {
    // Both derivations use the same component, so every input is set again before CreateKey;
    // otherwise the second key could be made with the first one's password or length.
    kdf.Config(u"EncodeKey=true");
    kdf.setIterations(iterations);
    kdf.setPassword(password);
    kdf.setSalt(salt);
    kdf.setKeyLength(keyLengthBits);
    kdf.CreateKey();
    return kdf.Key();
}

}  // namespace

// Only what reaches the derivation counts (a text ends at a U+0000).
bool buddyListPasswordLongEnough(const Text& password) {
    // Eleven characters is the shortest that passes; a text with U+0000 after its third character
    // counts as three, however long it is.
    return crypto::componentTextLength(password) > 10;
}

Text profileSalt(std::int32_t pin) {
    const auto p = static_cast<std::uint32_t>(pin);
    // Unsigned arithmetic keeps the wrap well defined, which signed overflow would not be. PIN 10
    // gives 1020; PIN 1291 gives 2151687753, read as -2143279543, and the salt text then includes
    // the minus sign.
    const auto wrapped = static_cast<std::int32_t>(p * p * p + p + p);
    return IntToStr(wrapped);
}

std::int32_t profileIterations(std::int32_t pin) {
    return static_cast<std::int32_t>(333u * static_cast<std::uint32_t>(pin));
}

bool pinIterates(std::int32_t pin) {
    // Tests the wrapped product, not the PIN's sign: 0 gives 0 and -1 gives -333, so both are
    // false, while -6448900 wraps round to 2147483596 and is true.
    return profileIterations(pin) >= 1;
}

bool pinAcceptedForSealing(const Text& pin) {
    std::int32_t p = 0;
    return !TryStrToInt(pin, p) || pinIterates(p);
}

EWeakPin::EWeakPin() : crypto::ETessarn(kPinTooSmallMessage.utf8()) {}

// Must stay in step with profileRecord. It counts UTF-16 units, not encoded bytes: fields of 11,
// 12, 4 and 1 units give 28 + 6 = 34.
std::size_t profileRecordLength(const ProfileRecord& r) {
    return r.password.size() + r.passphrase.size() + r.pim.size() + r.keyStyleCode.size() +
           3 * kLineBreak.size();
}

Text profileRecord(const Text& password, const Text& passphrase, const Text& pim,
                   const Text& keyStyleCode) {
    Text record;
    record.reserve(password.size() + passphrase.size() + pim.size() + keyStyleCode.size() + 6);
    record.append(password).append(kLineBreak);
    record.append(passphrase).append(kLineBreak);
    record.append(pim).append(kLineBreak);
    record.append(keyStyleCode);
    return record;
}

std::array<Text, 4> readProfileRecord(const Text& text) {
    std::array<Text, 4> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (Text& field : fields) {
        // Only the pair CR LF separates; a lone CR or LF stays in its field. Without a further
        // separator the field takes the rest and the loop stops, so "a", CR LF, "b" gives a, b and
        // two empty fields.
        const auto br = text.find(kLineBreak, start);
        field = text.substr(start, br == Text::npos ? Text::npos : br - start);
        if (br == Text::npos) break;
        start = br + kLineBreak.size();
    }
    return fields;
}

namespace {

// The work of the two keys: the first runs one block, the second two (side
// by side on more than one core).
std::uint64_t firstKeyWork(std::int32_t pin) {
    // A negative iteration count is raised to 0 before the cast, which would otherwise make it
    // huge. The cap at the total keeps the subtraction in secondProfileKey from going below zero.
    return std::min<std::uint64_t>(profileKeysWork(pin),
                                   static_cast<std::uint64_t>(std::max(profileIterations(pin), 0)));
}

}  // namespace

Text firstProfileKey(Components& c, const Text& buddyListPassword, std::int32_t pin) {
    crypto::OperationScope step(firstKeyWork(pin));
    return deriveProfileKey(c.profilePbkdf, profileIterations(pin), buddyListPassword,
                            profileSalt(pin), 512);
}

Text secondProfileKey(Components& c, const Text& firstKey, std::int32_t pin) {
    crypto::OperationScope step(profileKeysWork(pin) - firstKeyWork(pin));
    return deriveProfileKey(c.profilePbkdf, profileIterations(pin), firstKey, profileSalt(pin),
                            1024);
}

bool couldBeSaved(const std::array<Text, 4>& record) {
    std::int32_t pin = 0;
    // The number itself is not used, only whether the PIM converts; the key style code in
    // record[3] has no influence on the answer.
    return keyInputsLongEnough(record[0], record[1]) && TryStrToInt(record[2], pin);
}

// Key inputs that no add could have saved come from a damaged file or the
// wrong profile keys, not from the user's own typing.
void checkOpenedRecord(const ProfileRecord& r) {
    if (!couldBeSaved({r.password, r.passphrase, r.pim, r.keyStyleCode}))
        throw EFailureWithDetail(kDamagedProfileMessage.utf8(), Text(kDamagedProfileDetail));
}

ProfileKeys deriveProfileKeys(Components& c, const Text& buddyListPassword, std::int32_t pin) {
    ProfileKeys keys;
    keys.first = firstProfileKey(c, buddyListPassword, pin);
    keys.second = secondProfileKey(c, keys.first, pin);
    return keys;
}

KeyInputs profileKeyInputs(const ProfileKeys& keys, const std::array<Text, 6>& x) {
    return {keys.first, keys.second, Text(kProfilePim), x, KeyStyle::Paranoia};
}

Choice profilePressChoice(bool seal, int press) {
    const auto last = static_cast<int>(kSealingChoices.size()) - 1;
    // An opening counts down from the last choice: its press 0 takes index 2 and its press 2 takes
    // index 0. The press is not range-checked here, so callers must keep to 0..2.
    return kSealingChoices[static_cast<std::size_t>(seal ? press : last - press)];
}

namespace {

void begin(const ProfileRun& run, ProfileStep step) {
    if (run.onStep) run.onStep(step);
}

// The profile keys, then "Initialize Keys" on them with the profile's own PIM.
void runProfileKeys(Components& c, const ProfileLock& lock, std::int32_t pin, ProfileRun& run) {
    run.keys.first = firstProfileKey(c, lock.buddyListPassword, pin);
    // Set only after the key is stored, so a derivation that throws leaves its flag false.
    run.firstKey = true;
    run.keys.second = secondProfileKey(c, run.keys.first, pin);
    run.secondKey = true;
    begin(run, ProfileStep::KeysStarting);
    {
        crypto::OperationScope step(calcWork(kProfilePimValue));
        deriveKeys(c, profileKeyInputs(run.keys, lock.specialCharacters), run.keyRun);
    }
    begin(run, ProfileStep::KeysFinished);
}

// The three presses over run.message, each a step whose work is known once
// the message's length is.
void runPresses(Components& c, bool seal, ProfileRun& run) {
    for (int press = 0; press < static_cast<int>(kSealingChoices.size()); ++press) {
        const Choice choice = profilePressChoice(seal, press);
        // Counted before the step is announced, so that onStep already sees this press included.
        ++run.pressesStarted;
        begin(run, ProfileStep::PressStarting);
        crypto::OperationScope step(0);
        int layers = 0;
        try {
            if (seal)
                encryptMessage(c, choice, run.keyRun.material, run.message, &layers, &step);
            else
                decryptMessage(c, choice, run.keyRun.material, run.message, &layers, &step);
        } catch (...) {
            // Keeps the layers that a failing press did complete. If the second press fails in its
            // second layer, layersDone ends at 3 + 1 = 4, with pressesStarted 2 and pressesDone 1.
            run.layersDone += layers;
            throw;
        }
        run.layersDone += layers;
        ++run.pressesDone;
    }
}

}  // namespace

void sealProfile(Components& c, const ProfileRecord& record, const ProfileLock& lock,
                 ProfileRun& run) {
    // P first: a PIN that is no number fails before anything has run.
    const std::int32_t pin = StrToInt(lock.pin);
    {
        // The block ends the life of the joined plain text before the long key derivation starts;
        // from then on the record is held as bytes in run.message, which the presses replace.
        crypto::Wiped<Text> plain(
            profileRecord(record.password, record.passphrase, record.pim, record.keyStyleCode));
        run.message = crypto::textToBytes(*plain, c.AES.codePage());
    }
    runProfileKeys(c, lock, pin, run);
    runPresses(c, true, run);
}

crypto::Bytes sealProfile(Components& c, const ProfileRecord& record, const ProfileLock& lock) {
    if (!pinAcceptedForSealing(lock.pin)) throw EWeakPin();
    ProfileRun run;
    sealProfile(c, record, lock, run);
    // A member of a local is not moved implicitly on return, so without std::move the bytes would
    // be copied.
    return std::move(run.message);
}

ProfileRecord openProfileText(Components& c, const Text& fileText, const ProfileLock& lock,
                              ProfileRun& run) {
    const std::int32_t pin = StrToInt(lock.pin);
    run.message = crypto::textToBytes(fileText, c.AES.codePage());
    runProfileKeys(c, lock, pin, run);
    runPresses(c, false, run);
    crypto::Wiped<Text> plain(crypto::bytesToText(run.message, c.AES.codePage()));
    // The plain bytes are no longer needed once converted, and the caller may keep run for long
    // after this call.
    crypto::wipe(run.message);
    auto fields = readProfileRecord(*plain);
    ProfileRecord r{std::move(fields[0]), std::move(fields[1]), std::move(fields[2]),
                    std::move(fields[3])};
    // The fields are returned as read; judging whether they make sense is a separate call,
    // checkOpenedRecord.
    return r;
}

ProfileRecord openProfileText(Components& c, const Text& fileText, const ProfileLock& lock) {
    ProfileRun run;
    return openProfileText(c, fileText, lock, run);
}

ProfileRecord openProfile(Components& c, const crypto::Bytes& fileBytes, const ProfileLock& lock) {
    return openProfileText(c, decodeFileText(fileBytes), lock);
}

}  // namespace tessarn::core
