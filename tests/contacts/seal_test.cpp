// Sealing and opening a profile, through the window's add and load and through
// the core they run: the profile keys, the nine layers, the round trip and the
// failures before anything changes.
#include "core/convert.h"
#include "core/profile.h"
#include "crypto/eipccore.h"
#include "window_logic/keys.h"

#include "contacts_fixture.h"

#include <cryptopp/hex.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

#include <optional>

using namespace contacts_test;
namespace core = tessarn::core;
using tessarn::crypto::textToBytes;
using tessarn::crypto::toStdString;

namespace {

// PBKDF2-HMAC-SHA512 (RFC 8018) straight on Crypto++, as upper-case hex.
std::string pbkdf2Hex(const std::string& password, const std::string& salt, unsigned iterations,
                      std::size_t bytes) {
    std::string key(bytes, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(key.data()), key.size(), 0,
                  reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(),
                  reinterpret_cast<const CryptoPP::byte*>(salt.data()), salt.size(), iterations);
    std::string hex;
    CryptoPP::StringSource(key, true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
    return hex;
}

std::string bytesOf(const Text& t) {
    return toStdString(textToBytes(t));
}

const Text kListPassword = u"a buddy-list password";

// "Add/Update Buddy" of the key inputs under the PIN, as a user makes it; the
// file it wrote ("" when none).
// No style: the one selected already.
std::string add(Window& w, const Text& password, const Text& passphrase, const Text& pim,
                std::optional<Control> style, const Text& pin,
                const Text& listPassword = kListPassword) {
    w.fe.userType(Control::I, password);
    w.fe.userType(Control::K, passphrase);
    w.fe.userType(Control::Iter, pim);
    if (style) w.fe.userClick(*style);
    w.fe.userClick(Control::Calc);
    w.fe.userType(Control::Pin, pin);
    w.fe.userType(Control::BddyLstPw, listPassword);
    w.fe.userType(Control::BuddyNameEdit, u"buddy");
    w.fe.clearMessages();
    w.fe.userClick(Control::AddBuddyBtn);
    return readFile(w.fe.filePath("profiles/buddy.bddy"));
}

// Loading "buddy" under the PIN, as a user does.
void load(Window& w, const Text& pin, const Text& listPassword = kListPassword) {
    w.fe.setText(Control::Pin, pin);
    w.fe.setText(Control::BddyLstPw, listPassword);
    w.fe.refreshBuddyList();
    ASSERT_TRUE(w.fe.selectBuddyItem(u"buddy.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
}

Control styleButton(const Text& code) {
    return tessarn::keygen::kKeyStyles[static_cast<std::size_t>(code[0] - u'0')].button;
}

}  // namespace

// P = 2: salt "12", 666 iterations; the second key takes the first as its password.
TEST(ProfileKeys, AreThePbkdf2KeysOfTheBuddyListPasswordAndPin) {
    const Text listPassword = u"Buddy list \u00e4 password";
    const std::string first = pbkdf2Hex(bytesOf(listPassword), "12", 666, 64);
    const std::string second = pbkdf2Hex(first, "12", 666, 128);
    core::Components c;
    const core::ProfileKeys keys = core::deriveProfileKeys(c, listPassword, 2);
    EXPECT_EQ(utf8(keys.first), first);
    EXPECT_EQ(utf8(keys.second), second);

    // The add leaves them in I and K, with their own "Initialize Keys" run.
    TempFolder dir;
    Window w(dir.path());
    ASSERT_FALSE(
        add(w, u"MyPassword1", u"my passphrase here", u"3", Control::LUKS, u"2", listPassword)
            .empty());
    EXPECT_EQ(utf8(w[Control::I]), first);
    EXPECT_EQ(utf8(w[Control::K]), second);
    EXPECT_EQ(w[Control::K].size(), 256u);  // beyond the typing limit of the field
    EXPECT_EQ(w[Control::Iter], u"3333");
    EXPECT_TRUE(w.fe.checked(Control::Default));
    EXPECT_TRUE(w.unit.KeysInitialized);
    EXPECT_EQ(w.unit.SubKey2.size(), 64u);
}

// Selecting Paranoia afresh writes its presets; an existing selection keeps
// X1, whose text then takes part in the keys.
TEST(ProfileKeys, KeepTheSpecialCharactersWhenParanoiaIsAlreadySelected) {
    TempFolder a, b;
    Window fresh(a.path()), selected(b.path());
    fresh.fe.userClick(Control::LUKS);
    fresh.fe.userType(Control::X1, u"own text");
    selected.fe.userClick(Control::Default);
    selected.fe.userType(Control::X1, u"own text");
    const std::string freshFile =
        add(fresh, u"MyPassword1", u"my passphrase here", u"3", std::nullopt, u"1");
    const std::string selectedFile =
        add(selected, u"MyPassword1", u"my passphrase here", u"3", std::nullopt, u"1");
    ASSERT_TRUE(fresh.fe.messages().empty()) << utf8(fresh.fe.messages()[0]);
    ASSERT_TRUE(selected.fe.messages().empty()) << utf8(selected.fe.messages()[0]);

    EXPECT_NE(fresh[Control::X1], u"own text");
    EXPECT_EQ(selected[Control::X1], u"own text");
    EXPECT_EQ(fresh[Control::I], selected[Control::I]);
    EXPECT_NE(fresh[Control::O], selected[Control::O]);
    EXPECT_NE(freshFile, selectedFile);
}

// A Pin that is no number fails at its first use, before the profile keys
// change anything; the add meets it the same way (AddFailure).
TEST(ProfileKeys, PinThatIsNoNumberFailsBeforeAnythingChanges) {
    TempFolder dir;
    {
        Window adding(dir.path());
        ASSERT_FALSE(
            add(adding, u"MyPassword1", u"my passphrase here", u"3", Control::LUKS, u"1").empty());
    }
    for (const Text& pin : {Text(u"Pin"), Text(u"")}) {
        const std::string message = "'" + utf8(pin) + "' is not a valid integer value";
        core::Components c;
        try {
            core::sealProfile(c, {}, {kListPassword, pin});
            ADD_FAILURE() << "no error";
        } catch (const core::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }

        Window w(dir.path());
        w.fe.setText(Control::Pin, pin);
        const auto before = w.fe.state().fields;
        load(w, pin);
        EXPECT_EQ(w.fe.messages(), std::vector<Text>{tessarn::crypto::utf8ToUtf16(message)});
        for (Control f : {Control::I, Control::K, Control::Iter, Control::O, Control::Status})
            EXPECT_EQ(w[f], before[static_cast<std::size_t>(f)].text) << utf8(pin);
        EXPECT_FALSE(w.fe.checked(Control::Default));
    }
}

TEST(ProfileKeys, EmptyBuddyListPasswordFailsBeforeIChanges) {
    core::Components c;
    try {
        core::sealProfile(c, {}, {u"", u"1"});
        ADD_FAILURE() << "no error";
    } catch (const tessarn::crypto::EIPCCore& e) {
        EXPECT_EQ(e.Code, 116);
    }

    TempFolder dir;
    {
        Window adding(dir.path());
        ASSERT_FALSE(
            add(adding, u"MyPassword1", u"my passphrase here", u"3", Control::LUKS, u"1").empty());
    }
    Window w(dir.path());
    load(w, u"1", u"");
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_NE(utf8(w.fe.messages()[0]).find("No password specified."), std::string::npos);
    EXPECT_EQ(w[Control::I], kSamples.password);
}

struct RoundTripCase {
    const char* name;
    Text password, passphrase, pim, style;
    Text pin;
    Text expectedPassword, expectedPassphrase;  // as they come back
};

class SealAndOpen : public testing::TestWithParam<RoundTripCase> {};

// The core seals and opens every record; records whose PIM "Initialize Keys"
// runs quickly also go through the window's add and load.
TEST_P(SealAndOpen, GivesTheFourLinesBack) {
    const auto& c = GetParam();
    const core::ProfileRecord record{c.password, c.passphrase, c.pim, c.style};
    const core::ProfileLock lock{kListPassword, c.pin};
    core::Components components;
    const tessarn::crypto::Bytes sealed = core::sealProfile(components, record, lock);
    const std::string file = toStdString(sealed);
    EXPECT_TRUE(isUpperHex(file));
    EXPECT_EQ(file.size() % 2, 0u);
    EXPECT_EQ(
        file.size(),
        sealedLength(
            textToBytes(core::profileRecord(c.password, c.passphrase, c.pim, c.style)).size()));
    // Another run of the program opens it from the file alone.
    core::Components other;
    EXPECT_EQ(core::openProfile(other, sealed, lock),
              (core::ProfileRecord{c.expectedPassword, c.expectedPassphrase, c.pim, c.style}));
    if (core::StrToInt(c.pim) > 100) return;

    TempFolder dir;
    Window w(dir.path());
    EXPECT_EQ(add(w, c.password, c.passphrase, c.pim, styleButton(c.style), c.pin), file);
    EXPECT_TRUE(w.fe.checked(Control::Algo6));
    EXPECT_EQ(w[Control::Iter], u"3333");
    Window opening(dir.path());
    load(opening, c.pin);
    ASSERT_TRUE(opening.fe.messages().empty()) << utf8(opening.fe.messages()[0]);
    EXPECT_EQ(opening[Control::I], c.expectedPassword);
    EXPECT_EQ(opening[Control::K], c.expectedPassphrase);
    EXPECT_EQ(opening[Control::Iter], c.pim);
    EXPECT_EQ(std::string(opening.unit.KeyStyleCode.begin(), opening.unit.KeyStyleCode.end()),
              utf8(c.style));
    EXPECT_TRUE(opening.fe.checked(Control::Algo7));
}

const Text k128(128, u'p');
const Text k128b = Text(127, u'q') + u"\u00ff";

INSTANTIATE_TEST_SUITE_P(
    Records, SealAndOpen,
    testing::Values(
        RoundTripCase{"Ordinary", u"MyPassword1", u"my passphrase here", u"1337", u"0", u"1",
                      u"MyPassword1", u"my passphrase here"},
        // The longest texts the fields take; the record is 264 bytes.
        RoundTripCase{"LongestFields", k128, k128b, u"9999999", u"2", u"1", k128, k128b},
        // Omega and an astral character are not in Windows-1252; the euro sign is.
        RoundTripCase{"OutsideTheCodePage", u"Pass\u03c9ord\U0001F600x", u"\u20ac\u00e4 passphrase",
                      u"12", u"3", u"1", u"Pass?ord?x", u"\u20ac\u00e4 passphrase"},
        // 21 + 2 + 30 + 2 + 2 + 2 + 1 = 60 bytes: the file has 38,544 characters.
        RoundTripCase{"SixtyBytes", u"TwentyOneCharsPasswd!", u"a passphrase of thirty chars..",
                      u"42", u"1", u"1", u"TwentyOneCharsPasswd!",
                      u"a passphrase of thirty chars.."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SealAndOpen, SixtyByteRecordGives38544Characters) {
    EXPECT_EQ(
        textToBytes(tessarn::core::profileRecord(u"TwentyOneCharsPasswd!",
                                                 u"a passphrase of thirty chars..", u"42", u"1"))
            .size(),
        60u);
}

// A PIN under which the profile keys run no iteration gives keys that do not
// depend on the buddy-list password: sealing refuses it before anything runs
// (the window's add before its "Initialize Keys": AddWeakPin).
class SealWeakPin : public testing::TestWithParam<const char16_t*> {};

TEST_P(SealWeakPin, IsRefusedBeforeAnythingRuns) {
    EXPECT_FALSE(core::pinAcceptedForSealing(GetParam()));
    const core::ProfileRecord record{u"weak pin password", u"weak pin passphrase", u"5", u"0"};
    core::Components c;
    EXPECT_THROW(core::sealProfile(c, record, {kListPassword, GetParam()}), core::EWeakPin);
}

// 6448938 is the smallest PIN whose 333 x P wraps to a negative count.
INSTANTIATE_TEST_SUITE_P(Pins, SealWeakPin, testing::Values(u"0", u"-3", u"6448938"));

// Older versions sealed PIN-0 profiles with keys made only of zeros. Such a
// file (made here by the sealing's steps, which leave the PIN rule to the
// caller that reads the PIN) still opens, with any buddy-list password, since
// a stored profile may rely on it.
TEST(SealAndOpen, StoredPinZeroProfileStillOpensWithAnyBuddyListPassword) {
    const core::ProfileRecord record{u"zero pin password", u"zero pin passphrase", u"5", u"0"};
    core::Components c;
    core::ProfileRun run;
    core::sealProfile(c, record, {u"one buddy-list password", u"0"}, run);
    EXPECT_EQ(run.keys.first, Text(128, u'0'));
    EXPECT_EQ(run.keys.second, Text(256, u'0'));

    TempFolder dir;
    writeFile(makeProfilesFolder(dir.path()) / "buddy.bddy", toStdString(run.message));
    Window w(dir.path());
    load(w, u"0", u"x");
    ASSERT_TRUE(w.fe.messages().empty()) << utf8(w.fe.messages()[0]);
    EXPECT_EQ(w[Control::I], record.password);
    EXPECT_EQ(w[Control::K], record.passphrase);
    EXPECT_EQ(w[Control::Iter], record.pim);
}
