// The core, the window's handlers and tessarn-cli side by side: for random
// and edge inputs they give the same key, salts and sub-keys, the same
// cipher texts (the filler running on across several presses) and the same
// profile file bytes.
#include "cli/cli_runner.h"
#include "core/components.h"
#include "core/convert.h"
#include "core/keys.h"
#include "core/message.h"
#include "core/profile.h"
#include "crypto/codepage.h"
#include "support/headless.h"
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace {

namespace core = tessarn::core;
namespace tc = tessarn::crypto;
namespace fs = std::filesystem;
using tc::Bytes;
using tc::Text;
using tessarn::app::Control;
using tessarn::app::HeadlessFrontEnd;
using tessarn::app::TTessarn;
using tessarn::app::Unit1;

std::string utf8(const Text& t) {
    return tc::utf16ToUtf8(t);
}

// Indexed by the integer value of KeyStyle, as is kStyleWords, so both must keep the order of its
// enumerators; a swap would click one style and compare it with another.
const std::array<Control, 4> kStyleButtons = {Control::Default, Control::LUKS, Control::VeraCrypt,
                                              Control::ezmode};
const char* const kStyleWords[] = {"paranoia", "luks", "veracrypt", "easymode"};
// Choices count from 1, so choice n is the button at index n - 1: choice 5 clicks Algo5.
const std::array<Control, 7> kChoiceButtons = {Control::Algo1, Control::Algo2, Control::Algo3,
                                               Control::Algo4, Control::Algo5, Control::Algo6,
                                               Control::Algo7};

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tessarn-diff-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so it gets the
        // string's own buffer, and m_path is taken afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        m_path = pattern;
        fs::create_directory(m_path / "profiles");
        fs::permissions(m_path / "profiles", fs::perms::owner_all);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// A file that cannot be opened gives an empty result, not an error, so a missing profile shows up
// as a difference in the comparison.
Bytes fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return Bytes(t.begin(), t.end());
}

// The window on the headless front end, driven as a user drives it.
struct Window {
    explicit Window(const fs::path& dir = ".")
        : fe(tessarn::app::initialWindowState(tessarn::app::defaultSampleTexts()), dir),
          tessarn(fe, unit) {}

    // Fields that typing could not fill (a PIM that is no number) are set directly.
    void setKeyInputs(const core::KeyInputs& in) {
        // The style is clicked first, so that whatever the click puts into the fields is then
        // replaced by the values of the case.
        if (in.style) fe.userClick(kStyleButtons[static_cast<std::size_t>(*in.style)]);
        for (std::size_t i = 0; i < 6; ++i)
            fe.state()[tessarn::app::kSpecialCharacterFields[i]].text = in.specialCharacters[i];
        fe.state()[Control::I].text = in.password;
        fe.state()[Control::K].text = in.passphrase;
        fe.state()[Control::Iter].text = in.pim;
    }
    void initializeKeys(const core::KeyInputs& in) {
        setKeyInputs(in);
        // Messages from setting up are dropped, so that those a test reads afterwards come from
        // the Calc press.
        fe.clearMessages();
        if (in.style)
            fe.userClick(Control::Calc);
        else
            tessarn.dispatch(Control::Calc, tessarn::app::Event::Click);  // a click in code
    }
    // Collects what the window holds in the member order of KeyMaterial (key, two salts, two
    // sub-keys) from three fields and two members of the unit, so that it compares directly with
    // the core's result.
    core::KeyMaterial material() const {
        return {fe.state()[Control::O].text, fe.state()[Control::HashSalt1].text,
                fe.state()[Control::HashSalt2].text, unit.SubKey2, unit.SubKey3};
    }

    // Members are built in this order and destroyed in reverse; tessarn is constructed from fe and
    // unit, so both have to come before it.
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn tessarn;
};

// ---------------------------------------------------------------------------
// Keys

struct KeyCase {
    std::string name;
    core::KeyInputs in;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

Text randomText(std::mt19937& rng, std::size_t length) {
    // ASCII, Windows-1252 letters, a character outside it and one outside the BMP.
    static const Text kAlphabet = u"abcXYZ019 #%&*A-F\u00e4\u00d8\u00df\u20ac\u4e2d";
    Text t;
    // Both bounds are included, so the pick can be one past the alphabet; that index stands for
    // the character outside the BMP.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size());
    // The character outside the BMP adds two units, so a text can end one unit longer than asked:
    // at 9 of 10 it gives 11. A length of 0 gives an empty text.
    while (t.size() < length) {
        const std::size_t i = pick(rng);
        if (i == kAlphabet.size())
            t += u"\U0001F600";
        else
            t.push_back(kAlphabet[i]);
    }
    return t;
}

std::vector<KeyCase> keyCases() {
    std::vector<KeyCase> cases;
    const Text P = u"correct horse battery", Q = u"Gr\u00fc\u00dfe aus M\u00fcnchen!";
    for (int s = 0; s < 4; ++s) {
        const auto style = static_cast<core::KeyStyle>(s);
        cases.push_back(
            {std::string(kStyleWords[s]) + "Pim2", {P, Q, u"2", core::presetTexts(style), style}});
    }
    // The window gets the Calc event by dispatch for this row, and the command line test skips it
    // because it has to name a style.
    cases.push_back({"noStyle", {P, Q, u"1", {u" ", u" ", u" ", u" ", u" ", u" "}, std::nullopt}});
    cases.push_back({"emptySpecial", {P, Q, u"3", {}, core::KeyStyle::Paranoia}});
    cases.push_back(
        {"hexSpecial",
         {P, Q, u"2", {u"A1", u"0F", u"BE", u"99", u"CDCD", u"7"}, core::KeyStyle::LUKS}});
    cases.push_back({"outsideCodePage",
                     {u"\u4e2d\u6587\u5bc6\u7801\u4e2d\u6587\u5bc6\u7801\u4e2d\u6587",
                      u"\u20ac\U0001F600 passphrase",
                      u"1",
                      {u"\u4e2d", u"\u20ac", u"x", u"\U0001F600", u"", u"y"},
                      core::KeyStyle::EasyMode}});
    cases.push_back({"exactlyTen",
                     {u"1234567890", u"abcdefghij", u"1",
                      core::presetTexts(core::KeyStyle::VeraCrypt), core::KeyStyle::VeraCrypt}});
    cases.push_back({"nineIsTooShort", {u"123456789", Q, u"1", {}, core::KeyStyle::Paranoia}});
    cases.push_back({"pimZero", {P, Q, u"0", {}, core::KeyStyle::Paranoia}});
    cases.push_back({"pimNoNumber", {P, Q, u"12a", {}, core::KeyStyle::Paranoia}});
    // Eight digits, one more than cliTakes lets through, so this row compares the core and the
    // window alone.
    cases.push_back({"pimWraps", {P, Q, u"65075263", {}, core::KeyStyle::Paranoia}});
    // The upper limits of cliTakes at once: 128 units in both secrets and a PIM of seven
    // characters, whose leading zeros leave the value 1.
    cases.push_back(
        {"longest", {Text(128, u'p'), Text(128, u'q'), u"0000001", {}, core::KeyStyle::LUKS}});
    // The cases draw one after the other from this generator, so an added or moved draw changes
    // those after it. The seed fixes the generator's numbers, but the distribution in randomText
    // may map them differently in another standard library.
    std::mt19937 rng(20261221);
    for (int i = 0; i < 6; ++i) {
        core::KeyInputs in;
        in.password = randomText(rng, 10 + rng() % 30);
        in.passphrase = randomText(rng, 10 + rng() % 30);
        in.pim = Text(u"") + static_cast<char16_t>(u'1' + rng() % 4);
        for (Text& x : in.specialCharacters) x = randomText(rng, rng() % 5);
        in.style = static_cast<core::KeyStyle>(rng() % 4);
        cases.push_back({"random" + std::to_string(i), in});
    }
    return cases;
}

class KeysAgree : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysAgree, CoreAndHandlerGiveTheSameMaterial) {
    const core::KeyInputs& in = GetParam().in;
    Window w;
    w.initializeKeys(in);
    core::Components c;
    const core::KeyInputFault fault = core::checkKeyInputs(in);
    // Rejected input ends here: the window must have shown one message and left its keys
    // uninitialized, and there is no derivation to compare.
    if (fault != core::KeyInputFault::None) {
        ASSERT_EQ(w.fe.messages().size(), 1u);
        EXPECT_FALSE(w.unit.KeysInitialized);
        return;
    }
    // The run starts from the window's state at start, as the window's did.
    core::KeyRun run;
    const Window fresh;
    // After an exception the run still holds what the finished steps gave; members not reached
    // keep these start values, as the window's own do. Empty start values could differ from the
    // window's and fail the last comparison.
    run.material = fresh.material();
    std::optional<std::string> coreError;
    try {
        core::deriveKeys(c, in, run);
    } catch (const std::exception& e) {
        coreError = e.what();
    }
    const std::optional<tessarn::app::EventOutcome>& outcome = w.fe.lastOutcome();
    if (coreError) {
        ASSERT_TRUE(outcome && outcome->kind == tessarn::app::EventOutcome::Kind::Failed);
        EXPECT_EQ(utf8(outcome->message), *coreError);
    } else {
        EXPECT_TRUE(w.fe.messages().empty());
    }
    EXPECT_EQ(w.material(), run.material);
}

// What the command line takes: a style, digits for the PIM, fields within their limits.
bool cliTakes(const core::KeyInputs& in) {
    // A row without a style must stop here, since keyArgs reads the style without testing it.
    // Sizes count UTF-16 units, so a character outside the BMP counts as two.
    if (!in.style || in.password.size() > 128 || in.passphrase.size() > 128) return false;
    if (in.pim.empty() || in.pim.size() > 7) return false;
    for (char16_t ch : in.pim)
        if (ch < u'0' || ch > u'9') return false;
    return core::checkKeyInputs(in) == core::KeyInputFault::None;
}

// The command line reads its secrets from standard input, one a line, in this order; an empty
// special character still takes its own line, or the later ones would move up.
std::string secretLines(const core::KeyInputs& in) {
    std::string s = utf8(in.password) + "\n" + utf8(in.passphrase) + "\n";
    for (const Text& x : in.specialCharacters) s += utf8(x) + "\n";
    return s;
}

// The style must be set. The --special option goes with the six lines that secretLines adds; the
// encrypt and decrypt runs leave it out and send just password and passphrase before the message.
std::vector<std::string> keyArgs(const char* command, const core::KeyInputs& in) {
    return {command, "--style",    kStyleWords[static_cast<int>(*in.style)],
            "--pim", utf8(in.pim), "--special"};
}

TEST_P(KeysAgree, CoreAndCommandLineGiveTheSameKey) {
    const core::KeyInputs& in = GetParam().in;
    if (!cliTakes(in)) GTEST_SKIP() << "not a command line's input";
    core::Components c;
    const core::KeyMaterial m = core::deriveKeys(c, in);
    std::vector<std::string> args = keyArgs("keygen", in);
    args.push_back("--json");
    const cli_test::Result r = cli_test::runCli(args, secretLines(in));
    ASSERT_EQ(r.status, 0) << r.err;
    // A plain text search for the quoted key and value with one space after the colon, so it
    // depends on that spacing and fits values that need no JSON escaping.
    auto has = [&](const char* key, const std::string& value) {
        return r.out.find(std::string("\"") + key + "\": \"" + value + "\"") != std::string::npos;
    };
    EXPECT_TRUE(has("salt1", utf8(m.salt1))) << r.out;
    EXPECT_TRUE(has("salt2", utf8(m.salt2))) << r.out;
    EXPECT_TRUE(has("subKey2", std::string(m.subKey2.begin(), m.subKey2.end()))) << r.out;
    EXPECT_TRUE(has("subKey3", std::string(m.subKey3.begin(), m.subKey3.end()))) << r.out;
    const cli_test::Result plain = cli_test::runCli(keyArgs("keygen", in), secretLines(in));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, utf8(m.key) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, KeysAgree, testing::ValuesIn(keyCases()),
                         [](const auto& row) { return row.param.name; });

// ---------------------------------------------------------------------------
// Cipher texts, three presses in a row on one component set

struct MessageCase {
    std::string name;
    Text text;
};

// The command line test picks rows by position, so a new row belongs at the end. The last text is
// 16 units, exactly one AES block.
const MessageCase kMessages[] = {
    {"ascii", u"Meet me at noon"},
    {"lines", u"Hi\r\nB\u00e4r\r\n"},
    {"outsideCodePage", u"\u4e2d\u6587 \u20ac \U0001F600"},
    {"empty", u""},
    {"oneBlock", Text(16, u'x')},
};

// The command line test passes this style and PIM as literals and sends no special characters, so
// a change here has to be made there too.
const core::KeyInputs kChatKeys{u"correct horse battery", u"Gr\u00fc\u00dfe aus M\u00fcnchen!",
                                u"1", core::presetTexts(core::KeyStyle::Paranoia),
                                core::KeyStyle::Paranoia};

class CipherTextsAgree : public testing::TestWithParam<int> {};

TEST_P(CipherTextsAgree, PressAfterPressCoreAndHandlerEncryptAlike) {
    const int choice = GetParam();
    for (const MessageCase& m : kMessages) {
        SCOPED_TRACE(m.name);
        Window w;
        w.initializeKeys(kChatKeys);
        w.fe.userClick(kChoiceButtons[static_cast<std::size_t>(choice - 1)]);
        core::Components c;
        const core::KeyMaterial keys = core::deriveKeys(c, kChatKeys);
        ASSERT_EQ(keys, w.material());
        // Both sides keep their component set over the presses, so a filler that ran on
        // differently would show from the second press on.
        for (int press = 0; press < 3; ++press) {
            w.fe.state()[Control::Message].text = m.text;
            w.fe.userClick(Control::Cipher);
            Bytes bytes = tc::textToBytes(m.text);
            core::encryptMessage(c, static_cast<core::Choice>(choice), keys, bytes);
            ASSERT_TRUE(w.fe.messages().empty()) << utf8(w.fe.messages().front());
            EXPECT_EQ(w.fe.memoText(), tc::bytesToText(bytes)) << "press " << press;
            // Only the core decrypts between presses, so the next press also shows that decrypting
            // does not move the filler on.
            core::decryptMessage(c, static_cast<core::Choice>(choice), keys, bytes);
            EXPECT_EQ(bytes, tc::textToBytes(m.text));
        }
    }
}

TEST_P(CipherTextsAgree, CoreAndCommandLineEncryptAlikeAndDecryptEachOther) {
    // The remainder of choice by 3 picks from rows 0, 2 and 4: choice 1 gets the text outside the
    // code page, choice 2 the single block, choice 3 the ASCII text, and then round again.
    const int choice = GetParam();
    // The messages without line breaks (the command line writes LF as CR LF).
    const MessageCase& m =
        kMessages[std::array<std::size_t, 3>{0, 2, 4}[static_cast<std::size_t>(choice % 3)]];
    core::Components c;
    const core::KeyMaterial keys = core::deriveKeys(c, kChatKeys);
    Bytes bytes = tc::textToBytes(m.text);
    core::encryptMessage(c, static_cast<core::Choice>(choice), keys, bytes);
    const std::vector<std::string> args = {
        "encrypt", "--choice", std::to_string(choice), "--style", "paranoia", "--pim", "1"};
    const std::string secrets = utf8(kChatKeys.password) + "\n" + utf8(kChatKeys.passphrase) + "\n";
    const cli_test::Result r = cli_test::runCli(args, secrets + utf8(m.text));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string cipher(bytes.begin(), bytes.end());
    EXPECT_EQ(r.out, cipher + "\n");

    std::vector<std::string> back = args;
    back[0] = "decrypt";
    const cli_test::Result d = cli_test::runCli(back, secrets + cipher);
    ASSERT_EQ(d.status, 0) << d.err;
    // The expected text goes through the code page and back, since a character outside it may not
    // return as it was typed.
    EXPECT_EQ(d.out, utf8(tc::bytesToText(tc::textToBytes(m.text))));
}

INSTANTIATE_TEST_SUITE_P(Choices, CipherTextsAgree, testing::Range(1, 8),
                         [](const auto& row) { return "Algo" + std::to_string(row.param); });

// ---------------------------------------------------------------------------
// Profile file bytes

struct ProfileCase {
    std::string name;
    core::KeyStyle style;
    Text pin;
    bool editSpecial;  // Paranoia already selected, X1 edited: the edit takes part
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

const ProfileCase kProfiles[] = {
    {"pin1", core::KeyStyle::LUKS, u"1", false},
    {"pin9999", core::KeyStyle::EasyMode, u"9999", false},
    {"pin1291Wraps", core::KeyStyle::VeraCrypt, u"1291", false},
    {"paranoiaPresets", core::KeyStyle::Paranoia, u"42", false},
    {"paranoiaEdited", core::KeyStyle::Paranoia, u"42", true},
};

class ProfilesAgree : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfilesAgree, CoreHandlerAndCommandLineWriteTheSameFile) {
    const ProfileCase& p = GetParam();
    core::KeyInputs in = kChatKeys;
    in.style = p.style;
    in.specialCharacters = core::presetTexts(p.style);
    if (p.editSpecial) in.specialCharacters[0] = u"#x";
    const Text buddyListPassword = u"buddy list password \u00e4";

    TempDir dir;
    Window w(dir.path());
    w.initializeKeys(in);
    w.fe.userType(Control::BuddyNameEdit, u"alice");
    w.fe.userType(Control::BddyLstPw, buddyListPassword);
    w.fe.userType(Control::Pin, p.pin);
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_TRUE(w.fe.messages().empty()) << utf8(w.fe.messages().front());
    const Bytes windowFile = fileBytes(dir.path() / "profiles" / "alice.bddy");

    core::Components c;
    // The style goes into the record as one digit character, its integer value added to u'0', so a
    // value of 2 is stored as u"2".
    const core::ProfileRecord record{
        in.password, in.passphrase, in.pim,
        Text(1, static_cast<char16_t>(u'0' + static_cast<int>(p.style)))};
    core::ProfileLock lock{buddyListPassword, p.pin};
    // The window keys the profile with its own fields when Paranoia is
    // already selected, else with the Paranoia presets.
    if (p.style == core::KeyStyle::Paranoia) lock.specialCharacters = in.specialCharacters;
    const Bytes coreFile = core::sealProfile(c, record, lock);
    EXPECT_EQ(coreFile, windowFile);
    // A second component set opens the window's file, so nothing left over from sealing can help
    // it.
    core::Components other;
    EXPECT_EQ(core::openProfile(other, windowFile, lock), record);

    if (p.editSpecial) return;  // the command line has no such window state
    TempDir cliDir;
    std::vector<std::string> args = keyArgs("buddy", in);
    // The two words go in directly after the command, which gives buddy add alice followed by the
    // key options.
    args.insert(args.begin() + 1, {"add", "alice"});
    const cli_test::Result r = cli_test::runCli(
        args, secretLines(in) + utf8(buddyListPassword) + "\n" + utf8(p.pin) + "\n",
        cliDir.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fileBytes(cliDir.path() / "profiles" / "alice.bddy"), coreFile);
}

INSTANTIATE_TEST_SUITE_P(Pins, ProfilesAgree, testing::ValuesIn(kProfiles),
                         [](const auto& row) { return row.param.name; });

}  // namespace
