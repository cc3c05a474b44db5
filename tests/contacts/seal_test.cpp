// Sealing and opening a profile through the window: the profile keys, the nine
// layers, the round trip and the failures before anything changes.
#include "core/convert.h"
#include "crypto/eipccore.h"
#include "window_logic/contact_profile.h"

#include "contacts_fixture.h"

#include <cryptopp/hex.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <gtest/gtest.h>

using namespace contacts_test;
namespace tc = tessarn::contacts;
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

}  // namespace

TEST(ProfileKeys, AreThePbkdf2KeysOfTheBuddyListPasswordAndPin) {
    TempFolder dir;
    Window w(dir.path());
    w.fe.setText(Control::BddyLstPw, u"Buddy list \u00e4 password");
    w.fe.setText(Control::Pin, u"2");
    tc::setupProfileKeys(w.form);

    // P = 2: salt "12", 666 iterations; the second key takes the first as its password.
    const std::string first = pbkdf2Hex(bytesOf(u"Buddy list \u00e4 password"), "12", 666, 64);
    EXPECT_EQ(utf8(w[Control::I]), first);
    EXPECT_EQ(utf8(w[Control::K]), pbkdf2Hex(first, "12", 666, 128));
    EXPECT_EQ(w[Control::K].size(), 256u);  // beyond the typing limit of the field
    EXPECT_EQ(w[Control::Iter], u"3333");
    EXPECT_TRUE(w.fe.checked(Control::Default));
    EXPECT_TRUE(w.unit.KeysInitialized);
    EXPECT_EQ(w[Control::Status], u"Hashing Completed");
    EXPECT_EQ(w.unit.SubKey2.size(), 64u);
}

TEST(ProfileKeys, KeepTheSpecialCharactersWhenParanoiaIsAlreadySelected) {
    TempFolder dir;
    Window fresh(dir.path()), selected(dir.path());
    for (Window* w : {&fresh, &selected}) {
        w->fe.setText(Control::Pin, u"1");
        w->fe.setText(Control::X1, u"own text");
    }
    selected.fe.userClick(Control::Default);
    selected.fe.setText(Control::X1, u"own text");
    tc::setupProfileKeys(fresh.form);
    tc::setupProfileKeys(selected.form);

    // Selecting Paranoia afresh writes its presets; an existing selection keeps X1.
    EXPECT_NE(fresh[Control::X1], u"own text");
    EXPECT_EQ(selected[Control::X1], u"own text");
    EXPECT_EQ(fresh[Control::I], selected[Control::I]);
    EXPECT_NE(fresh[Control::O], selected[Control::O]);
}

TEST(ProfileKeys, PinThatIsNoNumberFailsBeforeAnythingChanges) {
    TempFolder dir;
    for (const Text& pin : {Text(u"Pin"), Text(u"")}) {
        Window w(dir.path());
        w.fe.setText(Control::Pin, pin);
        const auto before = w.fe.state().fields;
        try {
            tc::setupProfileKeys(w.form);
            ADD_FAILURE() << "no error";
        } catch (const tessarn::core::EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + utf8(pin) + "' is not a valid integer value");
        }
        for (Control c : {Control::I, Control::K, Control::Iter, Control::O, Control::Status})
            EXPECT_EQ(w[c], before[static_cast<std::size_t>(c)].text);
        EXPECT_FALSE(w.fe.checked(Control::Default));
    }
}

TEST(ProfileKeys, EmptyBuddyListPasswordFailsBeforeIChanges) {
    TempFolder dir;
    Window w(dir.path());
    w.fe.setText(Control::Pin, u"1");
    w.fe.setText(Control::BddyLstPw, u"");
    try {
        tc::setupProfileKeys(w.form);
        ADD_FAILURE() << "no error";
    } catch (const tessarn::crypto::EIPCCore& e) {
        EXPECT_EQ(e.Code, 116);
    }
    EXPECT_EQ(w[Control::I], kSamples.password);
}

struct RoundTripCase {
    const char* name;
    Text password, passphrase, pim, style;
    Text pin;
    Text expectedPassword, expectedPassphrase;  // as they come back
};

class SealAndOpen : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SealAndOpen, GivesTheFourLinesBack) {
    const auto& c = GetParam();
    TempFolder dir;
    Window w(dir.path());
    const Text record = tessarn::core::profileRecord(c.password, c.passphrase, c.pim, c.style);
    w.fe.setText(Control::Message, record);
    w.fe.setText(Control::Pin, c.pin);
    tc::sealProfile(w.form);

    const Text sealed = w.fe.memoText();
    EXPECT_TRUE(isUpperHex(sealed));
    EXPECT_EQ(sealed.size() % 2, 0u);
    EXPECT_EQ(sealed.size(), sealedLength(textToBytes(record).size()));
    EXPECT_TRUE(w.fe.checked(Control::Algo6));
    EXPECT_EQ(w[Control::Iter], u"3333");

    // Another run of the program opens it from the text alone.
    Window other(dir.path());
    other.fe.setText(Control::Message, sealed);
    other.fe.setText(Control::Pin, c.pin);
    tc::openProfile(other.form);
    EXPECT_EQ(tessarn::core::readProfileRecord(other.fe.memoText()),
              (std::array<Text, 4>{c.expectedPassword, c.expectedPassphrase, c.pim, c.style}));
    EXPECT_TRUE(other.fe.checked(Control::Algo7));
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
// depend on the buddy-list password: sealing refuses it before anything changes.
class SealWeakPin : public testing::TestWithParam<const char16_t*> {};

TEST_P(SealWeakPin, IsRefusedBeforeAnythingChanges) {
    TempFolder dir;
    Window w(dir.path());
    const Text record =
        tessarn::core::profileRecord(u"weak pin password", u"weak pin passphrase", u"5", u"0");
    w.fe.setText(Control::Message, record);
    w.fe.setText(Control::Pin, GetParam());
    const Text password = w[Control::I], passphrase = w[Control::K], pim = w[Control::Iter];
    EXPECT_THROW(tc::sealProfile(w.form), tessarn::core::EWeakPin);
    EXPECT_EQ(w[Control::I], password);
    EXPECT_EQ(w[Control::K], passphrase);
    EXPECT_EQ(w[Control::Iter], pim);
    EXPECT_EQ(w.fe.memoText(), record);
    EXPECT_FALSE(w.unit.KeysInitialized);
}

// 6448938 is the smallest PIN whose 333 x P wraps to a negative count.
INSTANTIATE_TEST_SUITE_P(Pins, SealWeakPin, testing::Values(u"0", u"-3", u"6448938"));

// Older versions sealed PIN-0 profiles with keys made only of zeros. Such a
// file (made here by the same layers under the PIN-0 profile keys) still
// opens, with any buddy-list password, since a stored profile may rely on it.
TEST(SealAndOpen, StoredPinZeroProfileStillOpensWithAnyBuddyListPassword) {
    TempFolder dir;
    Window w(dir.path());
    const Text record =
        tessarn::core::profileRecord(u"zero pin password", u"zero pin passphrase", u"5", u"0");
    w.fe.setText(Control::Message, record);
    w.fe.setText(Control::Pin, u"0");
    w.fe.setText(Control::BddyLstPw, u"one buddy-list password");
    tc::setupProfileKeys(w.form);
    EXPECT_EQ(w.fe.text(Control::I), Text(128, u'0'));
    EXPECT_EQ(w.fe.text(Control::K), Text(256, u'0'));
    w.fe.setChecked(Control::Algo7, true);
    w.fe.click(Control::Cipher);
    w.fe.click(Control::Cipher);
    w.fe.setChecked(Control::Algo6, true);
    w.fe.click(Control::Cipher);

    Window other(dir.path());
    other.fe.setText(Control::Message, w.fe.memoText());
    other.fe.setText(Control::Pin, u"0");
    other.fe.setText(Control::BddyLstPw, u"x");
    tc::openProfile(other.form);
    EXPECT_EQ(other.fe.memoText(), record);
}
