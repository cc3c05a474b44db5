// The core on its own, without a window: the input checks, the cipher texts
// of a fresh component set (no subprocess needed: the set owns its filler
// generators), the profile round trip and the parameters that the window
// hides (the special-character texts of the profile keys).
#include "age/craft.h"
#include "age/failure_names.h"
#include "core/age_message.h"
#include "core/components.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/keys.h"
#include "core/message.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/codepage.h"
#include "crypto/eipccore.h"
#include "crypto/operation.h"
#include "support/result_names.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

namespace core = tessarn::core;
namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;

Bytes bytesOf(const std::string& ascii) {
    return Bytes(ascii.begin(), ascii.end());
}

// The key state and pinned cipher texts of the crypter's golden tests
// (tests/crypter/test_window.h), which were checked against a separate
// computation on the bare Crypto++ primitives.
const core::KeyMaterial kGoldenKeys{
    u"kT9!vQ2\u00a7mR7$Lp4&Wd8%Bn1=Hs6?Jc3+Vf5*Gy0#Nu\u00e4Xe-Ro:Pi;Ta@Ez",
    u"3F9A0C17D2B84E6655A1C3E9F07B2D4C8A61E5F3097BD2C4A8E13F5D7092B6C1",
    u"D41D8CD98F00B204E9800998ECF8427E0A1B2C3D4E5F60718293A4B5C6D7E8F9",
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E",
    "9C1E5B7A3D2F8064E1B7C9A5F3D20E4B6A8C1F7D5E3B90A2C4E6F81D3B5A7C9E"};
const Text kGoldenPlain = u"Hi\r\nB\u00e4r";

struct GoldenCipher {
    core::Choice choice;
    const char* hex;
};

// Lengths follow from padding and hex. The seven-character text pads to 16 bytes under AES,
// written as 32 digits; those pad to 48 bytes and 96 digits, then 112 bytes and 224 digits. A
// length already whole still gains a full block. Blowfish's 8-byte blocks give 16, 48 and 112
// digits. The texts also depend on the filler, so they hold for the first encryption of a new set.
const GoldenCipher kGoldenCiphers[] = {
    {core::Choice::AES,
     "CFB08EAA18DAAE35142F498DB4BD3B142DF66B7E6A07DD0A15CE32EBE26C9FBFEED01D3D9276B06A"
     "2FA571E4CAE78B4D76CC23FDA259AD070003538154D3B6BD3F690918DA38476BE73B37319E267877"
     "9B0A131A28774A24660A3CD7727BD57E7488C09365469558BA3E1F5BDE37D949"},
    {core::Choice::Blowfish,
     "24FC668F1A5E94405D47010D468E895860E017560F46627ED6B1E455CE67AFDA76108E322FD6D093"
     "7C8AD169301173288BE2C75ECBB44970"},
    {core::Choice::CastAesBlowfish,
     "AEAA078CC8C83C6D750F1690A9C358955B6067D5ACCCC001DB60510FED8483CED6BAB490B0195C4C"
     "1950724E06531F6DCB157CD69D85C4D048794D1EB75F0BAB0433650C200E5A94"},
    {core::Choice::AesBlowfishTwofish,
     "CD4AEB1D69D53D760E2074E2D1D0CD3609B6E56EDC2503D53DEB1DBCE1C33CF4CB0E266731BEA361"
     "35993648E406A02E82D628B11B8281739AF49D2BDBBF7568FD75B63A4AD2F16B67E69AC6824F0CB8"
     "6DC2ABB1A83F2D83AA3AC909634DF9B0"},
};

TEST(CoreMessage, AFreshComponentSetGivesThePinnedCipherTextsInProcess) {
    for (const GoldenCipher& g : kGoldenCiphers) {
        SCOPED_TRACE(static_cast<int>(g.choice));
        // A new set for each choice, because an earlier encryption advances the filler generators
        // and the pinned text would no longer come out.
        core::Components c;
        Bytes message = tc::textToBytes(kGoldenPlain);
        // -1 is a value the call does not report here, so the 3 below proves that the count of
        // completed layers was written.
        int done = -1;
        core::encryptMessage(c, g.choice, kGoldenKeys, message, &done);
        EXPECT_EQ(done, 3);
        EXPECT_EQ(message, bytesOf(g.hex));
        core::decryptMessage(c, g.choice, kGoldenKeys, message);
        EXPECT_EQ(tc::bytesToText(message), kGoldenPlain);
    }
}

// The generators start alike in each new set and advance with use. So the first encryption of two
// sets agrees, while a second one in the same set gives another cipher text for the same plain
// text and keys.
TEST(CoreMessage, TwoComponentSetsShareNoFiller) {
    core::Components first, second;
    Bytes a = tc::textToBytes(kGoldenPlain), b = a;
    core::encryptMessage(first, core::Choice::AES, kGoldenKeys, a);
    Bytes again = tc::textToBytes(kGoldenPlain);
    core::encryptMessage(first, core::Choice::AES, kGoldenKeys, again);  // the filler runs on
    // This runs after the first set has encrypted twice. Were the generators shared, b would be
    // made from the third draws and differ from a.
    core::encryptMessage(second, core::Choice::AES, kGoldenKeys, b);
    EXPECT_EQ(a, b);
    EXPECT_NE(again, a);
}

// Decryption works in place and counts completed layers in done, even when it throws. The caller
// can therefore tell which stage the remaining message belongs to.
TEST(CoreMessage, AFailingLayerLeavesTheLastCompletedOutput) {
    core::Components c;
    // Hex of whole blocks for the outer layer, but its output is no hex for the next.
    Bytes message = tc::textToBytes(kGoldenPlain);
    core::encryptMessage(c, core::Choice::AES, kGoldenKeys, message);
    const Bytes cipher = message;
    // 32 hex digits stand for 16 bytes. The cut text drops from 224 to 192 digits, still whole AES
    // blocks, so the outer length alone does not give the damage away.
    message.resize(message.size() - 32);  // one AES block less: the inner layers break
    const Bytes cut = message;
    int done = -1;
    EXPECT_THROW(core::decryptMessage(c, core::Choice::AES, kGoldenKeys, message, &done),
                 tc::EIPCCore);
    // Which layer notices the cut is left open. The content is known just for done == 0, where no
    // output has replaced the input yet.
    EXPECT_GE(done, 0);
    EXPECT_LT(done, 3);
    if (done == 0) {
        EXPECT_EQ(message, cut);
    }

    // Empty input is a failure, not an empty result. The count must still change from -1 to 0, so
    // it is set even if the first layer never completes.
    Bytes empty;
    done = -1;
    EXPECT_THROW(core::decryptMessage(c, core::Choice::AES, kGoldenKeys, empty, &done),
                 tc::EIPCCore);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(cipher.empty());
}

TEST(CoreMessage, CipherTextLengthsFollowTheLayerTable) {
    // 16 to 31 bytes: 352 digits with Algo1 or Algo2, 336 with Algo5, 320
    // with Algo7; Algo3 and Algo4 give 240 (16-23 bytes) or 304 (24-31).
    EXPECT_EQ(core::cipherTextLength(1, 16), 352u);
    // 31 bytes fill up to 32 and 16 bytes gain a whole block to reach 32 as well. Both then go 64
    // digits, 80 bytes, 160 digits, 176 bytes, 352 digits.
    EXPECT_EQ(core::cipherTextLength(2, 31), 352u);
    // Two 16-byte-block layers and then an 8-byte one: 20 bytes become 32, 64 digits, 80 bytes,
    // 160 digits, 168 bytes, 336 digits.
    EXPECT_EQ(core::cipherTextLength(5, 20), 336u);
    EXPECT_EQ(core::cipherTextLength(7, 20), 320u);
    // The last length before a step: 23 bytes pad to 24, then 48 digits, 56 bytes, 112 digits, 120
    // bytes, 240 digits. At 24 bytes the extra block makes 32, which ends at 304.
    EXPECT_EQ(core::cipherTextLength(3, 23), 240u);
    EXPECT_EQ(core::cipherTextLength(4, 24), 304u);
    // A number without an entry in the table gives length 0 instead of an exception.
    EXPECT_EQ(core::cipherTextLength(8, 24), 0u);
}

// Password and passphrase are long enough to pass the checks, so a test varies just the PIM or the
// style. The special-character texts come from the same style and must stay matched to it.
core::KeyInputs inputs(const Text& pim, core::KeyStyle style = core::KeyStyle::Paranoia) {
    return {u"correct horse battery", u"Gr\u00fc\u00dfe aus M\u00fcnchen!", pim,
            core::presetTexts(style), style};
}

TEST(CoreKeys, InputChecksAreAReadableResult) {
    struct Row {
        Text password, passphrase, pim;
        core::KeyInputFault fault;
    };
    // Nine characters fail and ten pass, for both texts. The third row holds 11 characters with
    // U+0000 after the fifth, and is still too short. Its explicit length keeps the part behind
    // the zero, and the split literal stops "\067" from being read as one octal escape. The PIM
    // "abc" passes here: a PIM that is no number is reported later, by deriveKeys.
    const Row rows[] = {
        {u"123456789", u"1234567890", u"1", core::KeyInputFault::TooShort},
        {u"1234567890", u"123456789", u"1", core::KeyInputFault::TooShort},
        {Text(u"12345\0"
              u"67890",
              11),
         u"1234567890", u"1", core::KeyInputFault::TooShort},
        {u"1234567890", u"1234567890", u"0", core::KeyInputFault::PimTooSmall},
        {u"1234567890", u"1234567890", u"-5", core::KeyInputFault::PimTooSmall},
        {u"1234567890", u"1234567890", u"65075263", core::KeyInputFault::PimTooSmall},
        {u"1234567890", u"1234567890", u"1", core::KeyInputFault::None},
        {u"1234567890", u"1234567890", u"abc", core::KeyInputFault::None},
    };
    for (const Row& r : rows) {
        core::KeyInputs in = inputs(r.pim);
        in.password = r.password;
        in.passphrase = r.passphrase;
        EXPECT_EQ(core::checkKeyInputs(in), r.fault) << tc::utf16ToUtf8(r.pim);
    }
}

TEST(CoreKeys, GivesThePinnedParanoiaKeyOfPimOne) {
    // The first row of the pinned "Initialize Keys" runs (tests/keygen/golden_test.cpp).
    core::Components c;
    // The unqualified call is found through its arguments' namespace, core.
    const core::KeyMaterial m = deriveKeys(c, inputs(u"1"));
    EXPECT_EQ(tc::utf16ToUtf8(m.key),
              "CAfR6SwoZ3D10yF8Ep^;:081A4zKF1ADE9Wo5YbF08CA6AA5jUE8EuCwC!wT5R35^;:0jE2E%&*E9D14eA+="
              "42fR5!2RpEEUFLwTRpC2QJDtDCDj7fRAQi5Wo");
    EXPECT_EQ(m.salt1, u"71DE211108C21C865EC10082DB517745BD3B41D7AAE9AFDE9F1C14599BC03FE6");
    EXPECT_EQ(m.salt2, u"E73226C88BF0F1213218F1EBE37B8D222C0194ABD368852CFBC042333382F50A");
    EXPECT_EQ(m.subKey2, "A01D3BB62E8FC4782E16063E42754C5FE1BAA56B57E664959EC9DC64B2E795C5");
    EXPECT_EQ(m.subKey3, m.subKey2);
}

// The three-argument deriveKeys fills the caller's run as it goes, so progress stays readable
// after a throw. The PIM's text is appended to the password and hashed before it is converted to a
// number; hence the first pre-hash has a value and the second has none.
TEST(CoreKeys, APimThatIsNoNumberFailsAfterTheFirstPreHash) {
    core::Components c;
    core::KeyRun run;
    // A marker: if it survives, the failed run did not touch the key held before.
    run.material.key = u"previous";
    EXPECT_THROW(core::deriveKeys(c, inputs(u"12a"), run), core::EConvertError);
    EXPECT_FALSE(run.saltsDerived);
    EXPECT_EQ(run.material.key, u"previous");
    EXPECT_EQ(c.passwordPreHash.InputMessage(), u"correct horse battery12a");
    EXPECT_FALSE(c.passwordPreHash.HashValue().empty());
    EXPECT_TRUE(c.passphrasePreHash.HashValue().empty());
}

TEST(CoreKeys, StylesGiveTheirLengths) {
    // No style is a valid input with lengths of its own, not an error.
    EXPECT_EQ(core::keyLengthsOf(std::nullopt).salt, 256);
    EXPECT_EQ(core::keyLengthsOf(std::nullopt).final, 512);
    EXPECT_EQ(core::keyLengthsOf(core::KeyStyle::LUKS).salt, 128);
    EXPECT_EQ(core::keyLengthsOf(core::KeyStyle::VeraCrypt).final, 256);
    EXPECT_EQ(core::keyLengthsOf(core::KeyStyle::EasyMode).salt, 256);
    EXPECT_EQ(core::keyLengthsOf(core::KeyStyle::EasyMode).final, 128);
}

const core::ProfileRecord kRecord{u"correct horse battery", u"Gr\u00fc\u00dfe aus M\u00fcnchen!",
                                  u"2", u"1"};

// A second component set opens what the first sealed, so the file and the lock are enough and no
// state left in the sealing set is needed.
TEST(CoreProfile, SealsToHexAndOpensBack) {
    core::Components c;
    const core::ProfileLock lock{u"buddy list password", u"7"};
    const Bytes file = core::sealProfile(c, kRecord, lock);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.size() % 2, 0u);
    for (std::uint8_t b : file) EXPECT_TRUE((b >= '0' && b <= '9') || (b >= 'A' && b <= 'F'));
    core::Components other;
    EXPECT_EQ(core::openProfile(other, file, lock), kRecord);
}

TEST(CoreProfile, TheSpecialCharacterTextsOfTheLockTakePartInTheKeys) {
    core::Components c;
    core::ProfileLock lock{u"buddy list password", u"7"};
    const Bytes file = core::sealProfile(c, kRecord, lock);
    // One changed text is enough to give other profile keys. The mismatch shows up as a cipher
    // layer's failure, since no separate check reports a wrong lock.
    lock.specialCharacters[0] = u"edited";
    core::Components other;
    EXPECT_THROW(core::openProfile(other, file, lock), tc::EIPCCore);
}

// What a run reached is what the window shows: the steps begun in order,
// the profile keys and their run, and after a failing layer the output of the
// last completed one; a sealing's run ends holding the file's bytes.
TEST(CoreProfile, RunHoldsWhatTheStepsReached) {
    using Step = core::ProfileStep;
    // The keys are derived once, then three presses start. Presses have no finishing step in this
    // list; their completion is read from pressesDone.
    const std::vector<Step> kSteps{Step::KeysStarting, Step::KeysFinished, Step::PressStarting,
                                   Step::PressStarting, Step::PressStarting};
    core::Components c;
    const core::ProfileLock lock{u"buddy list password", u"7"};
    core::ProfileRun sealing;
    std::vector<Step> steps;
    sealing.onStep = [&](Step step) { steps.push_back(step); };
    core::sealProfile(c, kRecord, lock, sealing);
    EXPECT_EQ(steps, kSteps);
    EXPECT_EQ(core::openProfile(c, sealing.message, lock), kRecord);
    EXPECT_TRUE(sealing.firstKey && sealing.secondKey && sealing.keyRun.finished);
    EXPECT_EQ(sealing.pressesDone, 3);
    // Three presses of three layers each.
    EXPECT_EQ(sealing.layersDone, 9);
    // The computed length must match the record actually built, so both have to change together
    // when the record's layout does.
    EXPECT_EQ(
        core::profileRecordLength(kRecord),
        core::profileRecord(kRecord.password, kRecord.passphrase, kRecord.pim, kRecord.keyStyleCode)
            .size());

    // Under keys of another buddy-list password a layer fails: the press it
    // belongs to has begun and not ended.
    core::ProfileRun opening;
    // A marker that must be gone afterwards: the new keys are stored in the run before the layers
    // start, and stay there although the opening fails.
    opening.keyRun.material.key = u"held before";
    const Text file = tc::bytesToText(sealing.message);
    EXPECT_THROW(core::openProfileText(c, file, {u"another list password", u"7"}, opening),
                 tc::EIPCCore);
    EXPECT_TRUE(opening.secondKey && opening.keyRun.finished);
    EXPECT_NE(opening.keyRun.material.key, u"held before");
    EXPECT_EQ(opening.pressesStarted, opening.pressesDone + 1);
    EXPECT_LT(opening.layersDone, 9);
    EXPECT_FALSE(opening.message.empty());
    // With no layer completed, the message is still the file as given; after one or more it is an
    // intermediate output that the test cannot predict.
    if (opening.layersDone == 0) {
        EXPECT_EQ(tc::bytesToText(opening.message), file);
    }
}

// Both PIN failures come before any derivation, which the empty key of profilePbkdf shows. Text
// that is no number and a number below 1 raise different types, so callers can tell them apart.
TEST(CoreProfile, PinRulesComeFirst) {
    core::Components c;
    EXPECT_THROW(core::sealProfile(c, kRecord, {u"buddy list password", u"Pin"}),
                 core::EConvertError);
    EXPECT_THROW(core::sealProfile(c, kRecord, {u"buddy list password", u"0"}), core::EWeakPin);
    EXPECT_TRUE(c.profilePbkdf.Key().empty());
    EXPECT_EQ(core::profileSalt(1290), Text(u"2146691580"));   // 1290^3 + 2 x 1290
    // 1291^3 + 2 x 1291 is 2151687753, above the signed 32-bit maximum 2147483647; less 2^32 it is
    // -2143279543. The minus sign is part of the salt's text, so changing the wrapping would
    // change the keys of such profiles.
    EXPECT_EQ(core::profileSalt(1291), Text(u"-2143279543"));  // wrapped modulo 2^32
}

}  // namespace

namespace {

// One mapping of failures to texts: the system's own, the standard
// library's, and one of no known kind, which still gets words.
TEST(CoreErrors, EveryFailureHasAText) {
    // A failure that carries a code shows it in front of its text; the types below that have none
    // give the text alone.
    EXPECT_EQ(core::errorText(std::make_exception_ptr(tc::EIPCCore(102, "No Key specified."))),
              u"102: No Key specified.");
    EXPECT_EQ(core::errorText(std::make_exception_ptr(core::EConvertError("'x' is no number"))),
              u"'x' is no number");
    EXPECT_EQ(core::errorText(std::make_exception_ptr(std::length_error("too long"))), u"too long");
    EXPECT_EQ(core::errorText(
                  std::make_exception_ptr(tessarn::age::AgeError(tessarn::age::Failure::WrongKey))),
              u"The key does not open this message.");
    EXPECT_EQ(core::errorText(std::make_exception_ptr(42)), Text(core::kUnknownFailure));
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_FALSE(std::u16string_view(core::kUnknownFailure).empty());
}

// The system's failures share one base.
TEST(CoreErrors, TheSystemsFailuresShareOneBase) {
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument. A handler for ETessarn relies on these bases to catch all the types
    // listed.
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, tc::EIPCCore>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, tc::ECancelled>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, tc::EFileError>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, core::EConvertError>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, core::EWeakPin>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, core::ENotOverwritable>));
    EXPECT_TRUE((std::is_base_of_v<tc::ETessarn, tessarn::age::AgeError>));
}

// Above 2^20 a stretching is asked about, with its time and memory; up to
// it, and beyond what the decryption takes at all, nothing is asked.
TEST(CoreAge, ACostlyStretchingIsKnownWithItsCostBeforeItRuns) {
    // The crafted message merely states a work factor, so asking about 2^22 costs no stretching
    // here. The result tests false when there is nothing to ask and otherwise equals the factor.
    const auto costly = [](int workFactor) {
        const std::string armor =
            tessarn::age::test::armor(tessarn::age::test::messageAsking(workFactor));
        return core::costlyWorkFactor(Bytes(armor.begin(), armor.end()));
    };
    EXPECT_FALSE(costly(14));
    // The limit itself is still unasked; the question starts above it.
    EXPECT_FALSE(costly(core::kUnaskedWorkFactor));
    EXPECT_EQ(costly(21), 21);
    EXPECT_EQ(costly(22), 22);
    EXPECT_FALSE(costly(23)) << "refused as too costly to try, never asked";
    // The memory is scrypt's 1024 bytes per unit of work with age's block size: 2^21 x 1024 is
    // about 2.1 GB, and one step more doubles it to 4.3 GB.
    EXPECT_EQ(core::costlyStretchingQuestion(21),
              u"This message asks for an unusually costly key stretching (about 8 s and 2.1 GB). "
              u"Go on?");
    EXPECT_EQ(core::stretchingCostText(22), u"about 17 s and 4.3 GB");
    EXPECT_EQ(core::stretchingCostText(24), u"about 67 s and 17 GB");
    // The time never reads as 0 s for a tiny factor, while the memory, 16 KiB here, rounds down to
    // 0.0 GB.
    EXPECT_EQ(core::stretchingCostText(4), u"about 1 s and 0.0 GB");
}

}  // namespace
