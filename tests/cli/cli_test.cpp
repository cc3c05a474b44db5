// tessarn-cli as scripts and people use it: the built program in a child
// process, compared with a headless window in this process for the same inputs.
#include "age/age.h"
#include "age/craft.h"
#include "cli_runner.h"
#include "core/contacts_folder.h"
#include "core/message.h"
#include "core/profile.h"
#include "crypto/codepage.h"
#include "support/headless.h"
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using cli_test::Result;
using cli_test::runCli;
using tessarn::app::Control;
using tessarn::app::HeadlessFrontEnd;
using tessarn::app::TTessarn;
using tessarn::app::Unit1;
using tessarn::crypto::Text;
using tessarn::crypto::utf16ToUtf8;
using tessarn::crypto::utf8ToUtf16;

// Inputs with characters beyond ASCII, as people type them.
const Text kPassword = u"p\u00e4ssw\u00f6rd-2026";
const Text kPassphrase = u"the quick brown \u00df fox";
// Its 21 characters lie well above the ten-character buddy-list password that
// FailedAddLeavesTheOldProfile sees refused, so profiles sealed with it get past that check.
const Text kBuddyListPassword = u"buddy list password 1";

// The window holds UTF-16 and the child process exchanges bytes, so comparisons between the two go
// through this conversion.
std::string utf8(const Text& t) {
    return utf16ToUtf8(t);
}

// The main window on the headless front end, driven as a user drives it.
struct Window {
    // `dir` goes to the front end as its folder. Profile tests pass the folder in which they also
    // run the program, so that both sides work on the same "profiles".
    explicit Window(const fs::path& dir = ".")
        : fe(tessarn::app::initialWindowState(tessarn::app::defaultSampleTexts()), dir),
          tessarn(fe, unit) {}

    // Leaves the window in the key state that the later steps of a test work from. `special` is
    // borrowed for the call; with null the fields X1 to X6 are not touched, and with an array an
    // empty entry is typed as an empty text. Whether the window accepted the inputs shows in its
    // messages, which the caller has to check.
    void initializeKeys(Control style, const Text& password, const Text& passphrase,
                        const Text& pim, const std::array<Text, 6>* special = nullptr) {
        fe.userClick(style);
        if (special) {
            const Control xs[] = {Control::X1, Control::X2, Control::X3,
                                  Control::X4, Control::X5, Control::X6};
            for (int i = 0; i < 6; ++i) fe.userType(xs[i], (*special)[static_cast<std::size_t>(i)]);
        }
        fe.userType(Control::I, password);
        fe.userType(Control::K, passphrase);
        fe.userType(Control::Iter, pim);
        fe.userClick(Control::Calc);
    }
    // Fills in just the name, the buddy-list password and the PIN. The key inputs that end up in
    // the profile are those already in the window, so initializeKeys has to come first.
    void add(const Text& name, const Text& buddyListPassword, const Text& pin) {
        fe.userType(Control::BuddyNameEdit, name);
        fe.userType(Control::BddyLstPw, buddyListPassword);
        fe.userType(Control::Pin, pin);
        fe.userClick(Control::AddBuddyBtn);
    }
    // The list shows file names, hence the ".bddy" added to the bare name that the program would
    // take. A load that succeeds puts the saved inputs back into the fields and sets the style;
    // one that fails adds a message.
    void load(const Text& name, const Text& buddyListPassword, const Text& pin) {
        fe.userType(Control::BddyLstPw, buddyListPassword);
        fe.userType(Control::Pin, pin);
        fe.selectBuddyItem(name + u".bddy");
        fe.userDoubleClick(Control::BuddyList);
    }
    // Gives an empty string when there is no message. Tests stream it into failure texts whether
    // or not a message exists, and calling back() on an empty vector would be undefined.
    std::string lastMessage() const {
        return fe.messages().empty() ? std::string() : utf8(fe.messages().back());
    }

    // `tessarn` is constructed from references to `fe` and `unit`. Declaring them first means they
    // exist before it and outlive it.
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn tessarn;
};

// The value of a key of the flat JSON object that keygen and buddy show print.
std::optional<std::string> jsonValue(const std::string& json, const std::string& key) {
    // The closing quote and the colon are part of the search text, so asking for "key" finds
    // `"key": ` and does not stop at `"keyLength": `. It also ties the lookup to the program's
    // layout, with one blank after the colon.
    const std::string tag = "\"" + key + "\": ";
    auto at = json.find(tag);
    if (at == std::string::npos) return std::nullopt;
    at += tag.size();
    // A value without quotes runs up to the next comma, line break or closing brace: from `"n":
    // 12,` this returns `12`. If none of them follows, the rest of the text is returned.
    if (json[at] != '"') return json.substr(at, json.find_first_of(",\n}", at) - at);
    std::string v;
    for (std::size_t i = at + 1; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') return v;
        if (c != '\\') {
            v += c;
            continue;
        }
        const char e = json[++i];
        if (e == 'u') {
            v += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
            // Leaves `i` on the last hex digit, and the loop's own step then moves past it. A step
            // of five would swallow the character after the escape.
            i += 4;
        } else {
            v += e;
        }
    }
    // A string whose closing quote never comes counts as no value, just like a key that is not
    // there. Comparing the result with an expected text then fails instead of matching half a
    // value.
    return std::nullopt;
}

// Each value gets its own line break, the last one too, so results can be joined: lines({a, b}) +
// message puts the message at the start of the third line of standard input, where the program
// looks for it after two secrets.
std::string lines(std::initializer_list<std::string> values) {
    std::string s;
    for (const auto& v : values) s += v + "\n";
    return s;
}

// A folder of its own for one test. mkdtemp replaces the X's in `pattern` in place, so the string
// must be writable, and it creates the folder with access for the owner alone. The folder and what
// is in it go when the object does.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tessarn-cli-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports trouble without throwing. An exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    fs::path m_path;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a comparison
// with expected content fails by itself; a test that expects empty content would not notice the
// difference.
std::string readFileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The inner block closes the stream first, so the text is on file
// before the mode changes and before a child process is started to read it.
void writeFile(const fs::path& p, const std::string& text, fs::perms mode) {
    {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    fs::permissions(p, mode);
}

// ---------------------------------------------------------------------------
// Usage errors: exit 2, one line on standard error, nothing on standard
// output, and never the value of what was typed.

struct UsageCase {
    // Becomes the last part of the test's name. GoogleTest takes letters, digits and underscores
    // there, and each name must differ from the others in the table.
    const char* name;
    std::vector<std::string> args;
};

// The rows run under the name Table/CliUsage, which keeps them apart from the plain CliUsage test
// further down.
class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, ExitsTwoWithOneLineHint) {
    // Standard input offers two good-looking secrets, so a program that overlooked the fault could
    // go on and would be caught by its exit status. The first line also holds "hunter2", which
    // means that quoting the input is noticed as well as quoting an argument.
    const Result r = runCli(GetParam().args, lines({"hunter2 is my password", "passphrase12345"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
    // test. The same form is used for prefixes throughout these tests.
    EXPECT_EQ(r.err.rfind("tessarn-cli: ", 0), 0u) << r.err;
    // One line break in total, and the next check that it comes last, together mean exactly one
    // finished line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
}

// "hunter2" stands where a person might put a secret: as an argument of its own, after '=' or ':',
// and glued to a short option. Other rows sit just outside a range, such as choice 8 where 1 to 7
// exist, and an eight-digit PIM.
INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"frobnicate"}},
                      UsageCase{"PasswordOption", {"keygen", "--password", "hunter2"}},
                      UsageCase{"PasswordOptionWithValue", {"keygen", "--password=hunter2"}},
                      UsageCase{"PinOption", {"buddy", "show", "alice", "--pin=hunter2"}},
                      UsageCase{"SpecialCharacterOption", {"keygen", "--x1=hunter2"}},
                      UsageCase{"SpecialTakesNoValue", {"keygen", "--special=hunter2"}},
                      UsageCase{"UnknownOption", {"keygen", "--frobnicate"}},
                      UsageCase{"MissingChoice", {"encrypt"}},
                      UsageCase{"AgeWithChoice", {"encrypt", "--age", "--choice", "1"}},
                      UsageCase{"AgeOnDecrypt", {"decrypt", "--age"}},
                      UsageCase{"ChoiceOutOfRange", {"decrypt", "--choice", "8"}},
                      UsageCase{"PimNotANumber", {"keygen", "--pim", "12a"}},
                      UsageCase{"PimTooLong", {"keygen", "--pim", "12345678"}},
                      UsageCase{"UnknownStyle", {"keygen", "--style", "fancy"}},
                      UsageCase{"OptionOfAnotherCommand", {"keygen", "--choice", "1"}},
                      UsageCase{"BuddyWithKeyInputs",
                                {"encrypt", "--choice", "1", "--buddy", "bob", "--pim", "5"}},
                      UsageCase{"OptionTwice", {"keygen", "--pim", "1", "--pim", "2"}},
                      UsageCase{"BuddyWithoutCommand", {"buddy"}},
                      UsageCase{"UnknownBuddyCommand", {"buddy", "rename", "bob"}},
                      UsageCase{"AddWithoutName", {"buddy", "add"}},
                      UsageCase{"NameWithPath", {"buddy", "add", "../bob"}},
                      UsageCase{"ExtraArgument", {"keygen", "hunter2"}},
                      UsageCase{"TwoMessageFiles", {"encrypt", "--choice", "1", "a", "b"}},
                      UsageCase{"MissingValue", {"keygen", "--pim"}},
                      UsageCase{"ShortOptionWithValue", {"keygen", "-phunter2"}},
                      UsageCase{"PasswordOptionWithColon", {"keygen", "--password:hunter2"}},
                      UsageCase{"UnknownOptionWithValue", {"keygen", "--frobnicate=hunter2"}},
                      UsageCase{"UnknownOptionWithColon", {"encrypt", "--frob:hunter2"}}),
    [](const auto& row) { return std::string(row.param.name); });

// An option that is not known is named by its dashes and name characters
// only; "..." stands for whatever followed them.
TEST(CliUsage, UnknownOptionIsNamedWithoutWhatFollowsItsName) {
    // The second text is the start of the expected message. "--pass xyzzy" is one single argument
    // with a blank inside. '-p' alone gets no dots because nothing follows it, and
    // '--password=hunter2' gets none because the '=' ends the name in the regular way, whereas a
    // ':' does not.
    const std::pair<const char*, const char*> cases[] = {
        {"-phunter2", "unknown option '-p...'"},
        {"-p", "unknown option '-p'"},
        {"--password:hunter2", "'--password...': secrets are never taken from the command line"},
        {"--password=hunter2", "'--password': secrets are never taken from the command line"},
        {"--frobnicate=hunter2", "unknown option '--frobnicate'"},
        {"--frob:hunter2", "unknown option '--frob...'"},
        {"--pass xyzzy", "'--pass...': secrets are never taken from the command line"},
    };
    for (const auto& [arg, named] : cases) {
        const Result r = runCli({"keygen", arg});
        EXPECT_EQ(r.status, 2) << arg;
        // Compares the beginning alone, so the hint that may follow the named option can change
        // without touching this table.
        EXPECT_EQ(r.err.rfind(std::string("tessarn-cli: ") + named, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("hunter2"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("xyzzy"), std::string::npos) << r.err;
    }
}

TEST(CliUsageOnTerminal, SecretOnCommandLineIsRefusedBeforeAnyPrompt) {
    // No steps are given, so nothing is typed. If the program did ask for something, the runner
    // would wait 20 seconds, kill it and report 128 + 9 = 137 instead of the status 2 expected
    // here.
    const auto r = cli_test::runCliOnTerminal({"keygen", "--password", "hunter2"}, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.transcript.find("secrets are never taken from the command line"), std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("Password:"), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find("hunter2"), std::string::npos) << r.transcript;
}

TEST(CliHelp, ProgramAndEveryCommandHaveHelpWithTheExitCodes) {
    // `args` is a copy on purpose: "--help" is appended to it below, while the shared table is
    // const and used by other callers.
    for (auto args : cli_test::kEveryHelp) {
        std::string name;
        // Joins the words with blanks, {"buddy", "list"} giving "buddy list". For the program's
        // own help the name stays empty, and the check of the usage line is skipped for it.
        for (const auto& a : args) name += (name.empty() ? "" : " ") + a;
        args.push_back("--help");
        const Result r = runCli(args);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_NE(r.out.find("Exit status:\n  0  done\n  1  the operation failed"),
                  std::string::npos)
            << name;
        EXPECT_NE(r.out.find("  2  usage error"), std::string::npos) << name;
        if (!name.empty()) {
            EXPECT_EQ(r.out.rfind("Usage: tessarn-cli " + name, 0), 0u) << r.out;
        }
    }
    const Result v = runCli({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, std::string("tessarn-cli ") + TESSARN_VERSION + "\n");
}

// ---------------------------------------------------------------------------
// keygen gives the window's results for the same inputs.

struct KeygenCase {
    const char* name;
    const char* style;
    // Has to be the button for the same style as `style`; "paranoia" belongs to Control::Default.
    // A row that pairs them wrongly would compare two different derivations.
    Control button;
    const char* pim;
    bool special;
};

class CliKeygen : public ::testing::TestWithParam<KeygenCase> {};

TEST_P(CliKeygen, EqualsTheWindowsInitializeKeys) {
    const KeygenCase& c = GetParam();
    // Digits and letters A-F in the special characters take part in the shaping.
    const std::array<Text, 6> special = {u"#", u"A1", u"\u00c4\u00e9", u"", u"x y", u"0F~"};
    // The expected values come from a window run with the same inputs, not from stored constants.
    // The check that follows makes sure that the window accepted them, since its fields would
    // otherwise say nothing about the keys.
    Window w;
    w.initializeKeys(c.button, kPassword, kPassphrase, utf8ToUtf16(c.pim),
                     c.special ? &special : nullptr);
    ASSERT_TRUE(w.fe.messages().empty());

    std::vector<std::string> args = {"keygen", "--style", c.style, "--pim", c.pim};
    // The order of the lines is fixed: password, passphrase, then X1 to X6. The empty fourth
    // special value still takes up a line, so an empty line counts as a value and does not end the
    // input.
    std::string input = lines({utf8(kPassword), utf8(kPassphrase)});
    if (c.special) {
        args.push_back("--special");
        for (const Text& x : special) input += utf8(x) + "\n";
    }
    const Result plain = runCli(args, input);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.out, utf8(w.fe.text(Control::O)) + "\n");

    // The style, PIM and special options are still in `args`, and the input is the same. The JSON
    // therefore has to describe the very keys that the plain run printed.
    args.push_back("--json");
    const Result json = runCli(args, input);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(jsonValue(json.out, "key"), utf8(w.fe.text(Control::O)));
    EXPECT_EQ(jsonValue(json.out, "salt1"), utf8(w.fe.text(Control::HashSalt1)));
    EXPECT_EQ(jsonValue(json.out, "salt2"), utf8(w.fe.text(Control::HashSalt2)));
    // The sub-keys come from the unit and the salts from the window's fields. Both belong to the
    // same derivation, so a difference in one entry alone points to that value's output rather
    // than to the inputs.
    EXPECT_EQ(jsonValue(json.out, "subKey2"),
              std::string(w.unit.SubKey2.begin(), w.unit.SubKey2.end()));
    EXPECT_EQ(jsonValue(json.out, "subKey3"),
              std::string(w.unit.SubKey3.begin(), w.unit.SubKey3.end()));
    EXPECT_EQ(jsonValue(json.out, "salt1AndPasswordLength"), utf8(w.fe.text(Control::PWLength)));
    EXPECT_EQ(jsonValue(json.out, "salt2AndPassphraseLength"),
              utf8(w.fe.text(Control::PassphraseLength)));
    EXPECT_EQ(jsonValue(json.out, "keyLength"), utf8(w.fe.text(Control::KeysizeLength)));
}

// The last row repeats the LUKS style with the special characters switched on, so that they are
// covered without a style of their own. The PIMs stay at 1 and 2 because the work of a derivation
// grows with the PIM.
INSTANTIATE_TEST_SUITE_P(
    Styles, CliKeygen,
    ::testing::Values(KeygenCase{"Paranoia", "paranoia", Control::Default, "2", false},
                      KeygenCase{"LUKS", "luks", Control::LUKS, "1", false},
                      KeygenCase{"VeraCrypt", "veracrypt", Control::VeraCrypt, "2", false},
                      KeygenCase{"EasyMode", "easymode", Control::ezmode, "1", false},
                      KeygenCase{"Special", "luks", Control::LUKS, "2", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CliKeygenFailure, ShortPasswordShowsTheWindowsWarning) {
    Window w;
    // Nine characters are refused here, while "ten chars!" with its ten is accepted as a password
    // in ShowPrintsEachSecretWholeInBothForms.
    w.initializeKeys(Control::Default, u"too short", kPassphrase, u"1");
    ASSERT_EQ(w.fe.messages().size(), 1u);
    const Result r = runCli({"keygen", "--pim", "1"}, lines({"too short", utf8(kPassphrase)}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The window's text is passed on as it is, with a line break added and without the
    // "tessarn-cli: " in front that the program's own messages carry.
    EXPECT_EQ(r.err, w.lastMessage() + "\n");
}

// The window refuses a PIM under which no iteration runs; so does the program.
TEST(CliKeygenFailure, PimZeroShowsTheWindowsWarning) {
    Window w;
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"0");
    ASSERT_EQ(w.fe.messages().size(), 1u);
    const Result r =
        runCli({"keygen", "--pim", "0000"}, lines({utf8(kPassword), utf8(kPassphrase)}));
    // "0000" gets through the check of the option's form, since it is made of digits. Its value is
    // what is refused, which is why the status is 1 and not the 2 of a usage error.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, w.lastMessage() + "\n");
    // Comparing with the window would still pass if both texts changed together, so the wording is
    // pinned down here once as well.
    EXPECT_EQ(r.err, "Warning:\nThe PIM must be a number from 1 upwards.\nSTOPPING PROCESS NOW\n");
}

TEST(CliKeygenFailure, MissingSecretLineIsNamed) {
    const Result r =
        runCli({"keygen", "--special"}, lines({utf8(kPassword), utf8(kPassphrase), "#"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tessarn-cli: missing line 4 (special characters X2) in standard input\n");
}

// ---------------------------------------------------------------------------
// encrypt | decrypt through pipes, for every choice.

class CliRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(CliRoundTrip, DecryptGivesBackTheMessageAndTheWindowReadsTheCipherText) {
    const std::string choice = std::to_string(GetParam());
    // The literal is split after \x9F because a hex escape takes in as many hex digits as follow.
    // Written in one piece, the 'e' of the word would become part of the escape.
    const std::string message =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus M\xC3\xBCnchen\nline two\n\n  indented\n";
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});

    // Secrets and message share standard input: the first two lines are taken as secrets and the
    // rest is the message. Its blank line and indentation show that nothing in it is trimmed.
    const Result enc = runCli({"encrypt", "--choice", choice, "--pim", "1"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.err, "");
    ASSERT_GE(enc.out.size(), 2u);
    EXPECT_EQ(enc.out.back(), '\n');
    // The first character that is not an upper-case hex digit has to be the last one, the line
    // break. That proves in one step that the digits are not wrapped or separated.
    EXPECT_EQ(enc.out.find_first_not_of("0123456789ABCDEF"), enc.out.size() - 1);

    // The window, in the same key state, reads it as the memo text of lines
    // joined by CR LF.
    Window w;
    // The program was given no --style, so this also demands that its default is the style behind
    // the window's Default button.
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    // Counts on Algo1 to Algo7 being neighbours in the enumeration: parameter 3 gives Algo1 + 2,
    // which is Algo3. A control put between them would make this click the wrong one.
    w.fe.userClick(static_cast<Control>(static_cast<int>(Control::Algo1) + GetParam() - 1));
    w.fe.userType(Control::Message, utf8ToUtf16(enc.out.substr(0, enc.out.size() - 1)));
    w.fe.userClick(Control::Plain);
    ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    // The window keeps its lines apart with CR LF, so every LF of the original shows up here as a
    // pair, including the one at the end.
    EXPECT_EQ(w.fe.text(Control::Message),
              u"Gr\u00fc\u00dfe aus M\u00fcnchen\r\nline two\r\n\r\n  indented\r\n");

    TempDir dir;
    // This time the cipher text is in a file, so standard input holds just the two secrets. The
    // bare file name works because the child is started in that folder.
    writeFile(dir.path() / "cipher.txt", enc.out, fs::perms::owner_read | fs::perms::owner_write);
    const Result dec =
        runCli({"decrypt", "--choice", choice, "--pim", "1", "cipher.txt"}, secrets, dir.str());
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.err, "");
    EXPECT_EQ(dec.out, message);
}

// Range leaves out its upper end, so this runs the choices 1 to 7.
INSTANTIATE_TEST_SUITE_P(Choices, CliRoundTrip, ::testing::Range(1, 8),
                         [](const auto& row) { return "Algo" + std::to_string(row.param); });

TEST(CliRaw, KeepsCarriageReturnsBothWays) {
    // Holds the three line ends that matter: CR LF, a lone LF, and a CR with no LF behind it at
    // the very end.
    const std::string message = "dos line\r\nunix line\nlone cr\r";
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result enc =
        runCli({"encrypt", "--choice", "3", "--pim", "1", "--raw"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    const Result dec =
        runCli({"decrypt", "--choice", "3", "--pim", "1", "--raw"}, secrets + enc.out);
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, message);
    // The same cipher text without --raw: CR LF turns into LF, and the lone CR stays because it
    // belongs to no pair. That the raw run gave the CR back shows that the change is made on
    // decryption.
    const Result mapped = runCli({"decrypt", "--choice", "3", "--pim", "1"}, secrets + enc.out);
    ASSERT_EQ(mapped.status, 0) << mapped.err;
    EXPECT_EQ(mapped.out, "dos line\nunix line\nlone cr\r");
}

// A message longer than every buffer on the way, with characters of two and
// three bytes, CR LF and LF lines and a character that Windows-1252 lacks
// wherever the pieces happen to end: encrypt reads and writes it as streams
// and gives what the window gives.
TEST(CliStreams, MessageLongerThanTheBuffersRoundTrips) {
    std::string message;
    // The loop is bounded by the size, not by `i`. The growing line numbers change the length of
    // the lines, so the characters of several bytes and the CR LF pairs do not fall at a fixed
    // distance from each other.
    for (int i = 0; message.size() < 900000; ++i)
        message += i % 7 == 0 ? "B\u00e4r \u20ac\r\n" : "line " + std::to_string(i) + "\n";
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result enc = runCli({"encrypt", "--choice", "7", "--pim", "1"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.err, "");
    const Result dec = runCli({"decrypt", "--choice", "7", "--pim", "1"}, secrets + enc.out);
    ASSERT_EQ(dec.status, 0) << dec.err;
    // Decrypt gives the memo's CR LF back as LF.
    std::string expected;
    // Drops a CR when an LF comes right after it and keeps everything else. The test of `i + 1`
    // comes before the access, so a CR as the last byte would not read beyond the end.
    for (std::size_t i = 0; i < message.size(); ++i)
        if (!(message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n'))
            expected += message[i];
    EXPECT_TRUE(dec.out == expected);

    // The omega is put behind the whole long message, so it is met when much has already been
    // processed. The encryption still succeeds, with a warning, and the character comes back as
    // "?". The euro signs before it come back unchanged, as Windows-1252 has one.
    const Result lossy =
        runCli({"encrypt", "--choice", "2", "--pim", "1"}, secrets + message + "\u03c9 end");
    ASSERT_EQ(lossy.status, 0) << lossy.err;
    EXPECT_NE(lossy.err.find("holds characters that Windows-1252 lacks"), std::string::npos);
    const Result back = runCli({"decrypt", "--choice", "2", "--pim", "1"}, secrets + lossy.out);
    EXPECT_TRUE(back.out == expected + "? end");
}

// A fault found after cipher text went out says how much of it did.
TEST(CliStreams, InvalidUtf8AfterOutputSaysHowMuchWentOut) {
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    // The byte 0xFF cannot occur in UTF-8. It comes after 600000 good bytes, far enough back for
    // output to have been written by the time it is found.
    const Result r = runCli({"encrypt", "--choice", "1", "--pim", "1"},
                            secrets + std::string(600000, 'a') + "\xff");
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.out.empty());
    // The number is taken from what actually arrived, since how much gets out before the fault
    // depends on the sizes of the buffers.
    EXPECT_EQ(r.err, "tessarn-cli: the message is not valid UTF-8\ntessarn-cli: " +
                         std::to_string(r.out.size()) +
                         " bytes of the output had gone to standard output before the failure; "
                         "they are incomplete\n");
}

// Both ways through the buffers of every stage: a choice's text (its line
// breaks as LF) and age's bytes (any bytes, as armor and as a binary file),
// to standard output and through --output, at sizes around the pieces that
// input, output and age's chunks come in.
class CliStreamSizes : public ::testing::TestWithParam<std::size_t> {};

std::string bytesOf(std::size_t size, bool text) {
    std::string m(size, '\0');
    // Seeds a simple generator with the size, so a given size yields the same bytes in each run
    // and a failure can be repeated. The unsigned arithmetic wraps modulo 2^32, which is well
    // defined.
    std::uint32_t x = 0x9E3779B9u ^ static_cast<std::uint32_t>(size);
    for (std::size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        // Uses the top eight bits, because the low bits of a generator of this kind repeat after
        // short periods.
        const auto b = static_cast<char>(x >> 24);
        // Text gets a line break at positions 60, 121 and so on, and printable ASCII from '!' to
        // '~' in between. A top byte of 200, for instance, gives 200 % 94 = 12 and so '-'. There
        // is no CR in it, so the mapping of line ends leaves the text alone.
        m[i] = !text ? b : i % 61 == 60 ? '\n' : static_cast<char>('!' + (x >> 24) % 94);
    }
    return m;
}

TEST_P(CliStreamSizes, RoundTripsToStandardOutputAndToAFile) {
    TempDir dir;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    writeFile(dir.path() / "secrets", secrets, fs::perms::owner_read | fs::perms::owner_write);
    // The key that keygen prints is the passphrase of the age messages. Its line break is cut off
    // below, since it is no part of it.
    const std::string key = runCli({"keygen", "--pim", "1"}, secrets).out;
    ASSERT_FALSE(key.empty());
    const std::string passphrase = key.substr(0, key.size() - 1);
    const std::vector<std::string> keyArgs = {"--pim", "1", "--secrets", "secrets"};
    // Takes the arguments by value because it appends to them: first the key options, then the
    // input file as the last word. The child runs in the temporary folder, where the relative
    // names are found, and gets an empty standard input.
    auto run = [&](std::vector<std::string> args, const std::string& file) {
        args.insert(args.end(), keyArgs.begin(), keyArgs.end());
        args.push_back(file);
        return runCli(args, "", dir.str());
    };
    // Decrypts one sealed text twice, to standard output and through --output, and expects the
    // same bytes from both. An ASSERT in here returns from the lambda alone; the test body then
    // carries on with the next form.
    auto bothWays = [&](const std::vector<std::string>& decryptArgs, const std::string& sealed,
                        const std::string& message, const char* what) {
        writeFile(dir.path() / "sealed", sealed, fs::perms::owner_read | fs::perms::owner_write);
        const Result out = run(decryptArgs, "sealed");
        ASSERT_EQ(out.status, 0) << what << ": " << out.err;
        EXPECT_TRUE(out.out == message) << what << ": " << out.out.size() << " bytes";
        std::vector<std::string> toFile = decryptArgs;
        toFile.insert(toFile.end(), {"--output", "plain"});
        const Result file = run(toFile, "sealed");
        ASSERT_EQ(file.status, 0) << what << ": " << file.err;
        EXPECT_EQ(file.out, "") << what;
        // The file is overwritten by each of the three calls, so this has to be read before the
        // next form is tried.
        EXPECT_TRUE(readFileText(dir.path() / "plain") == message) << what;
    };

    const std::string text = bytesOf(GetParam(), true);
    writeFile(dir.path() / "text", text, fs::perms::owner_read | fs::perms::owner_write);
    const Result hex = run({"encrypt", "--choice", "7", "--output", "hex"}, "text");
    ASSERT_EQ(hex.status, 0) << hex.err;
    const Result hexOut = run({"encrypt", "--choice", "7"}, "text");
    // These are two separate encryptions. Their equality relies on choice 7 giving the same cipher
    // text for the same key inputs and message, and shows that --output writes just what standard
    // output gets.
    EXPECT_TRUE(hexOut.out == readFileText(dir.path() / "hex"));
    bothWays({"decrypt", "--choice", "7"}, readFileText(dir.path() / "hex"), text, "choice 7");

    const std::string bytes = bytesOf(GetParam(), false);
    writeFile(dir.path() / "bytes", bytes, fs::perms::owner_read | fs::perms::owner_write);
    // Unlike the hex above, armor is not compared between two runs: age puts fresh random values
    // into each file, so two armors of one message differ. What counts is that it opens to the
    // same bytes.
    const Result armor = run({"encrypt", "--age", "--output", "armor"}, "bytes");
    ASSERT_EQ(armor.status, 0) << armor.err;
    bothWays({"decrypt"}, readFileText(dir.path() / "armor"), bytes, "armor");

    // The binary form is made in this process by the age library, with the key from keygen as its
    // passphrase. The callback gets the output in pieces and collects them in `binary`.
    std::string binary;
    tessarn::age::Encryptor encryptor(
        passphrase,
        [&binary](const std::uint8_t* d, std::size_t n) {
            binary.append(reinterpret_cast<const char*>(d), n);
        },
        false);
    encryptor.update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Has to run before `binary` is used. The final chunk is marked as such and can be sealed only
    // when it is known that no more data follows.
    encryptor.finish();
    bothWays({"decrypt"}, binary, bytes, "binary age");
}

// The sizes lie at and next to the edges of age's 64 KiB chunks, and include the empty message.
// The last one is 3 x 65536 + 5 = 196613 bytes: three full chunks and a short one of five bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, CliStreamSizes,
                         ::testing::Values(std::size_t(0), std::size_t(1),
                                           tessarn::age::kChunkSize - 1, tessarn::age::kChunkSize,
                                           tessarn::age::kChunkSize + 1,
                                           3 * tessarn::age::kChunkSize + 5),
                         [](const auto& row) { return "bytes_" + std::to_string(row.param); });

// Faults that decrypt finds only at the end of a long cipher text, after
// much of the message went out: the window's message, and on standard output
// how much went out; with --output no file (an old one stays as it was).
TEST(CliStreams, LateFaultsLeaveNoFileAndSayHowMuchWentOut) {
    TempDir dir;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const std::string message = bytesOf(300000, true);
    const Result enc = runCli({"encrypt", "--choice", "7", "--pim", "1"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    // Without the line break, so that the cuts below count characters of the cipher text itself.
    const std::string hex = enc.out.substr(0, enc.out.size() - 1);
    std::string lastChanged = hex;
    // Replaces the last digit by a different one that is still hex. The text stays well formed, so
    // the fault cannot show before the end has been decrypted.
    lastChanged.back() = lastChanged.back() == '0' ? '1' : '0';
    // Cutting 32 characters removes 16 bytes and leaves whole blocks without the true ending,
    // while cutting one leaves an odd number of hex digits. The last row keeps the cipher text and
    // changes the PIM, and with it the key.
    const struct {
        const char* name;
        std::string cipherText;
        const char* pim;
    } cases[] = {
        {"padding at the end", lastChanged, "1"},
        {"a block cut off", hex.substr(0, hex.size() - 32), "1"},
        {"a character cut off", hex.substr(0, hex.size() - 1), "1"},
        {"another key", hex, "2"},
    };
    Window w;
    for (const auto& c : cases) {
        w.initializeKeys(Control::Default, kPassword, kPassphrase, utf8ToUtf16(c.pim));
        w.fe.userClick(Control::Algo7);
        w.fe.userType(Control::Message, utf8ToUtf16(c.cipherText));
        // One window serves all rows and its messages add up, so the test looks for one more than
        // before and not for exactly one.
        const std::size_t before = w.fe.messages().size();
        w.fe.userClick(Control::Plain);
        ASSERT_EQ(w.fe.messages().size(), before + 1) << c.name;
        const std::string windowSays = w.lastMessage() + "\n";

        const Result out =
            runCli({"decrypt", "--choice", "7", "--pim", c.pim}, secrets + c.cipherText);
        EXPECT_EQ(out.status, 1) << c.name;
        ASSERT_FALSE(out.out.empty()) << c.name;
        // With the right key, what went out is the message's start.
        if (c.pim == std::string("1")) {
            // Must be a true beginning of the message: shorter than the whole and equal from the
            // first byte on. With the other PIM the output is noise, so for that row just its
            // length is used. The comparison goes through std::string because `pim` is a plain
            // pointer.
            EXPECT_TRUE(out.out.size() < message.size() && message.rfind(out.out, 0) == 0)
                << c.name;
        }
        EXPECT_EQ(out.err, windowSays + "tessarn-cli: " + std::to_string(out.out.size()) +
                               " bytes of the output had gone to standard output before the "
                               "failure; they are incomplete\n")
            << c.name;

        // Puts an old file in the way, so that the checks below can tell "not replaced" from "not
        // created".
        writeFile(dir.path() / "plain", "old", fs::perms::owner_read | fs::perms::owner_write);
        const Result file =
            runCli({"decrypt", "--choice", "7", "--pim", c.pim, "--output", "plain"},
                   secrets + c.cipherText, dir.str());
        EXPECT_EQ(file.status, 1) << c.name;
        EXPECT_EQ(file.out, "") << c.name;
        EXPECT_EQ(file.err, windowSays) << c.name;
        EXPECT_EQ(readFileText(dir.path() / "plain"), "old") << c.name;
        // The cipher text came through standard input, so the old file is the one entry that
        // belongs in the folder. A second one would be a partial output left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << c.name << ": a temporary file is left";
    }
}

// --output is checked before any secret is asked for, and "-" is standard output.
TEST(CliStreams, OutputInAFolderThatIsNotThereIsRefusedBeforeThePrompts) {
    TempDir dir;
    // Standard input is empty. Had the secrets been read first, the complaint would be about a
    // line that is not there and not about the folder.
    const Result r = runCli({"decrypt", "--choice", "1", "--output", "none/plain"}, "", dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tessarn-cli: Cannot create file \"none/plain\".", 0), 0u) << r.err;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result dash =
        runCli({"encrypt", "--age", "--pim", "1", "--output", "-"}, secrets + "to the terminal");
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out.rfind("-----BEGIN AGE ENCRYPTED FILE-----\n", 0), 0u);
}

// ---------------------------------------------------------------------------
// Cipher texts that do not decode: exit 1 with the window's message.

struct UndecodableCase {
    const char* name;
    // Fed to the window as typed text and to the program after the secrets, so both judge the same
    // characters.
    std::string cipherText;
};

class CliUndecodable : public ::testing::TestWithParam<UndecodableCase> {};

TEST_P(CliUndecodable, ExitsOneWithTheWindowsMessage) {
    const UndecodableCase& c = GetParam();
    // Each row has a fresh window, which is why exactly one message is expected. Its text then
    // serves as the expected error of the program, so the table needs no wording of its own.
    Window w;
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    w.fe.userClick(Control::Algo5);
    w.fe.userType(Control::Message, utf8ToUtf16(c.cipherText));
    w.fe.userClick(Control::Plain);
    ASSERT_EQ(w.fe.messages().size(), 1u);

    const Result r = runCli({"decrypt", "--choice", "5", "--pim", "1"},
                            lines({utf8(kPassword), utf8(kPassphrase)}) + c.cipherText);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, w.lastMessage() + "\n");
}

// "ABCDEF" is valid hex but makes just three bytes, less than a block. The 64 letters make 32
// bytes, so they pass the checks of form and fail when they are decrypted.
INSTANTIATE_TEST_SUITE_P(Table, CliUndecodable,
                         ::testing::Values(UndecodableCase{"NotWholeBlocks", "ABCDEF"},
                                           UndecodableCase{"NotHex", "Secret Message"},
                                           UndecodableCase{"Empty", ""},
                                           // Whole blocks, but not made with these keys.
                                           UndecodableCase{"WrongKey", std::string(64, 'A')}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------
// Cipher text as mail programs pass it on: ASCII white space is left out.

std::string wrapped(const std::string& cipherText, std::size_t every, const std::string& gap) {
    std::string out;
    // Each piece is followed by the gap, the last one too: wrapped("ABCDE", 2, "\n") gives
    // "AB\nCD\nE\n". substr stops at the end by itself. `every` must be greater than zero, or the
    // loop would not move on.
    for (std::size_t i = 0; i < cipherText.size(); i += every)
        out += cipherText.substr(i, every) + gap;
    return out;
}

TEST(CliWhiteSpace, WrappedCipherTextDecrypts) {
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const std::string message = "a message\nthat a mail program wraps\n";
    const Result enc = runCli({"encrypt", "--choice", "6", "--pim", "1"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    const std::string cipherText = enc.out.substr(0, enc.out.size() - 1);
    // The first two wrap at 76 and 64 characters with CR LF and LF. The third separates groups of
    // four with blanks and puts other white space in front and behind, vertical tab and form feed
    // included.
    const std::string variants[] = {
        wrapped(cipherText, 76, "\r\n"),
        wrapped(cipherText, 64, "\n"),
        " \t" + wrapped(cipherText, 4, " ") + "\v\f\r\n\n",
    };
    TempDir dir;
    for (const std::string& text : variants) {
        // Each variant is tried from standard input, where it follows the secrets, and then from a
        // file, where it stands alone. White space in front of the cipher text must not be
        // mistaken for a part of the secrets.
        const Result fromStdin = runCli({"decrypt", "--choice", "6", "--pim", "1"}, secrets + text);
        EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
        EXPECT_EQ(fromStdin.out, message);
        writeFile(dir.path() / "mail.txt", text, fs::perms::owner_read | fs::perms::owner_write);
        const Result fromFile =
            runCli({"decrypt", "--choice", "6", "--pim", "1", "mail.txt"}, secrets, dir.str());
        EXPECT_EQ(fromFile.status, 0) << fromFile.err;
        EXPECT_EQ(fromFile.out, message);
    }
}

TEST(CliWhiteSpace, OnlyAsciiWhiteSpaceIsLeftOut) {
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result blank = runCli({"decrypt", "--choice", "1", "--pim", "1"}, secrets + " \r\n\t");
    EXPECT_EQ(blank.status, 1);
    // Once the white space is gone nothing is left, so the error is the one for an empty input and
    // not one about bad hex.
    EXPECT_EQ(blank.err, "112: Input cannot be empty.\n");

    // A no-break space is no ASCII white space: the cipher text goes to the
    // window with it, and fails there as it does in the window.
    const std::string withNbsp = std::string(32, 'A') + "\xC2\xA0" + std::string(32, 'A');
    Window w;
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    w.fe.userClick(Control::Algo1);
    w.fe.userType(Control::Message, utf8ToUtf16(withNbsp));
    w.fe.userClick(Control::Plain);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    const Result nbsp = runCli({"decrypt", "--choice", "1", "--pim", "1"}, secrets + withNbsp);
    EXPECT_EQ(nbsp.status, 1);
    EXPECT_EQ(nbsp.err, w.lastMessage() + "\n");
}

// ---------------------------------------------------------------------------
// Big files.

// A file of `size` zero bytes (sparse: nothing is written), with `tail` at its end.
void sparseFile(const fs::path& p, std::size_t size, const std::string& tail = {}) {
    { std::ofstream out(p, std::ios::binary); }
    // Lengthens the empty file created just above; the new part reads as zeros. Room is left for
    // `tail`, so the finished file has `size` bytes in all. `tail` must not be longer than `size`,
    // as the unsigned subtraction would wrap around to a huge number.
    fs::resize_file(p, size - tail.size());
    // Append mode puts the tail behind the zeros. Opening without it would cut the file back to
    // nothing.
    std::ofstream(p, std::ios::binary | std::ios::app) << tail;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
}

// ---------------------------------------------------------------------------
// Secrets files.

struct ModeCase {
    const char* name;
    fs::perms mode;
    // False means exit status 1 with advice on the mode, and no key on standard output.
    bool accepted;
};

class CliSecretsFile : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CliSecretsFile, OnlyTheOwnerMayAccessIt) {
    using P = fs::perms;
    const ModeCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.path() / "secrets";
    writeFile(file, lines({utf8(kPassword), utf8(kPassphrase)}), c.mode);
    // Standard input holds a line that is no valid set of secrets. Reading it instead of the file
    // would lead to an error or to another key, and the accepted rows would fail.
    const Result r = runCli({"keygen", "--pim", "1", "--secrets", file.string()}, "ignored\n");
    fs::permissions(file, P::owner_read | P::owner_write);
    if (c.accepted) {
        EXPECT_EQ(r.status, 0) << r.err;
        // The secrets file is no other kind of input: the same two lines through standard input
        // have to give the same key.
        const Result fromStdin =
            runCli({"keygen", "--pim", "1"}, lines({utf8(kPassword), utf8(kPassphrase)}));
        EXPECT_EQ(r.out, fromStdin.out);
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("can be read or written by group or others"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("chmod 600"), std::string::npos) << r.err;
    }
}

// The four refused modes each add a single permission for the group or for others to what the
// owner has. Reading and writing are tried separately, since writing alone would already let
// someone else replace the secrets.
INSTANTIATE_TEST_SUITE_P(
    Modes, CliSecretsFile,
    ::testing::Values(
        ModeCase{"Owner", fs::perms::owner_read | fs::perms::owner_write, true},
        ModeCase{"OwnerReadOnly", fs::perms::owner_read, true},
        ModeCase{"WorldReadable",
                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, false},
        ModeCase{"GroupReadable", fs::perms::owner_read | fs::perms::group_read, false},
        ModeCase{"GroupWritable", fs::perms::owner_read | fs::perms::group_write, false},
        ModeCase{"OthersWritable", fs::perms::owner_read | fs::perms::others_write, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Only a regular file is read: a FIFO, whose open would wait for a writer, or
// a folder is refused at once, unread.
TEST(CliSecretsFileKind, NoRegularFileIsRefusedWithoutWaiting) {
    TempDir dir;
    const fs::path fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    // The folder is open to its owner alone, as the FIFO with mode 0600 is. A refusal can
    // therefore not come from the check of the permissions and must be about the kind of file.
    fs::permissions(folder, fs::perms::owner_all);
    for (const fs::path& p : {fifo, folder}) {
        const auto start = std::chrono::steady_clock::now();
        const Result r = runCli({"keygen", "--pim", "1", "--secrets", p.string()}, "ignored\n");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tessarn-cli: the secrets file '" + p.string() + "' is no regular file\n");
    }
}

// A link is followed: what counts is the file it leads to.
TEST(CliSecretsFileKind, LinkToAPrivateFileOfOnesOwnIsRead) {
    TempDir dir;
    writeFile(dir.path() / "secrets", lines({utf8(kPassword), utf8(kPassphrase)}),
              fs::perms::owner_read | fs::perms::owner_write);
    // On Linux a symbolic link itself shows mode 0777. A check that looked at the link and not at
    // its target would refuse this one.
    fs::create_symlink(dir.path() / "secrets", dir.path() / "link");
    const Result viaLink =
        runCli({"keygen", "--pim", "1", "--secrets", (dir.path() / "link").string()});
    ASSERT_EQ(viaLink.status, 0) << viaLink.err;
    EXPECT_EQ(viaLink.out,
              runCli({"keygen", "--pim", "1"}, lines({utf8(kPassword), utf8(kPassphrase)})).out);
}

TEST(CliSecretsFileKind, FileOfAnotherUserIsRefused) {
    // Changing a file's owner needs privileges, so the test runs as root or not at all.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user takes root";
    TempDir dir;
    const fs::path file = dir.path() / "secrets";
    writeFile(file, lines({utf8(kPassword), utf8(kPassphrase)}),
              fs::perms::owner_read | fs::perms::owner_write);
    // The mode stays 0600 and root could read the file anyway, so the owner is the one thing left
    // to object to. The number appears again in the expected message.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    const Result r = runCli({"keygen", "--pim", "1", "--secrets", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tessarn-cli: the secrets file '" + file.string() +
                         "' belongs to another user (uid 65534); use a file of your own\n");
}

// ---------------------------------------------------------------------------
// Profiles, exchanged between the program and the window.

// The programs run in a folder that holds "profiles": the portable set-up,
// where the window of that folder reads what they write.
class CliProfiles : public ::testing::Test {
protected:
    // Makes the folder private at once. With wider permissions the program would warn on standard
    // error, and the tests that compare that stream exactly would fail.
    CliProfiles() {
        fs::create_directory(m_dir.path() / "profiles");
        fs::permissions(m_dir.path() / "profiles", fs::perms::owner_all);
    }
    // The two lines that open or seal a profile, in the order in which they are read. For an add
    // they come after the password and the passphrase of the keys.
    std::string profileSecrets(const Text& pin = u"1") const {
        return lines({utf8(kBuddyListPassword), utf8(pin)});
    }
    TempDir m_dir;
};

// A profile that opens to key inputs no add could have saved (here a
// password of five characters) is a damaged file or the wrong profile keys:
// show says so, as the window's load does, and prints no secret.
TEST_F(CliProfiles, ProfileThatOpensToInputsNoAddSavesIsDamaged) {
    tessarn::core::Components components;
    // The fields are the password, the passphrase, the PIM and the code of the style. The first
    // has five characters, so this record could not come from an add.
    const tessarn::core::ProfileRecord record{u"short", kPassphrase, u"1", u"0"};
    // Seals the record directly, past the checks of an add, and with the lock that show is given
    // below. The file therefore opens properly, and what is wrong is the content alone.
    const tessarn::crypto::Bytes sealed = tessarn::core::sealProfile(
        components, record, tessarn::core::ProfileLock{kBuddyListPassword, u"1"});
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the program is started.
    std::ofstream(m_dir.path() / "profiles" / "eve.bddy", std::ios::binary)
        .write(reinterpret_cast<const char*>(sealed.data()),
               static_cast<std::streamsize>(sealed.size()));
    const Result show = runCli({"buddy", "show", "eve"}, profileSecrets(), m_dir.str());
    EXPECT_EQ(show.status, 1);
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err, utf8(Text(tessarn::core::kDamagedProfileMessage)) + "\n" +
                            utf8(Text(tessarn::core::kDamagedProfileDetail)) + "\n");
}

TEST_F(CliProfiles, AddedByTheProgramLoadsInTheWindowAndDecryptsItsMessages) {
    // An add reads four lines here: the password and passphrase of the keys, then the buddy-list
    // password and the PIN.
    const Result add =
        runCli({"buddy", "add", "alice", "--style", "luks", "--pim", "2"},
               lines({utf8(kPassword), utf8(kPassphrase)}) + profileSecrets(), m_dir.str());
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "");

    // A new window that knows nothing of the keys but the folder. What its fields show after the
    // load can have come from the file alone.
    Window w(m_dir.path());
    w.load(u"alice", kBuddyListPassword, u"1");
    ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    EXPECT_EQ(w.fe.text(Control::I), kPassword);
    EXPECT_EQ(w.fe.text(Control::K), kPassphrase);
    EXPECT_EQ(w.fe.text(Control::Iter), u"2");
    EXPECT_EQ(w.unit.KeyStyleCode, "1");
    EXPECT_TRUE(w.fe.checked(Control::LUKS));

    // The loaded window writes; the program reads with --buddy.
    w.fe.userType(Control::Message, u"meet at noon\r\nbring the key");
    // No algorithm was clicked, so the window uses the one that is checked already. The program
    // must be told --choice 7 to read the result.
    w.fe.userClick(Control::Cipher);
    ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    // With --buddy the key inputs come out of the profile. Standard input therefore starts with
    // the two profile secrets, and the cipher text follows as the third line.
    const Result dec =
        runCli({"decrypt", "--choice", "7", "--buddy", "alice"},
               profileSecrets() + utf8(w.fe.text(Control::Message)) + "\n", m_dir.str());
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, "meet at noon\nbring the key");

    const Result list = runCli({"buddy", "list"}, "", m_dir.str());
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "alice\n");
}

TEST_F(CliProfiles, AddedByTheWindowShowsInTheProgram) {
    {
        // The window lives in a block of its own, so it is gone before the program reads the file.
        // Nothing can be shared between them but what was written.
        Window w(m_dir.path());
        w.initializeKeys(Control::ezmode, kPassword, kPassphrase, u"3");
        w.add(u"bob", kBuddyListPassword, u"1");
        ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    }
    const Result show = runCli({"buddy", "show", "bob"}, profileSecrets(), m_dir.str());
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_EQ(show.out, "password: " + utf8(kPassword) + "\npassphrase: " + utf8(kPassphrase) +
                            "\npim: 3\nstyle: easymode\n");
    EXPECT_EQ(show.err, "");  // the secrets go to standard output only
}

// The output is built piece by piece into one buffer: each secret, whatever
// its size, lands whole and in its place, escaped in JSON where JSON needs it.
TEST_F(CliProfiles, ShowPrintsEachSecretWholeInBothForms) {
    const struct {
        const char* name;
        std::string password, passphrase, pim, style, json;
    } cases[] = {
        {"ten", "ten chars!", "p\xC3\xA4ssphrase", "7", "paranoia",
         "{\n  \"name\": \"ten\",\n  \"password\": \"ten chars!\",\n  \"passphrase\": "
         "\"p\xC3\xA4ssphrase\",\n  \"pim\": \"7\",\n  \"style\": \"paranoia\",\n  "
         "\"styleCode\": \"0\"\n}\n"},
        {"esc \"q\"", "ab\"c\\d\tefgh", std::string(100, 'x') + "\xE2\x82\xAC", "42", "luks",
         "{\n  \"name\": \"esc \\\"q\\\"\",\n  \"password\": \"ab\\\"c\\\\d\\u0009efgh\",\n  "
         "\"passphrase\": \"" +
             std::string(100, 'x') +
             "\xE2\x82\xAC\",\n  \"pim\": \"42\",\n  \"style\": \"luks\",\n  "
             "\"styleCode\": \"1\"\n}\n"},
    };
    for (const auto& c : cases) {
        // The name takes part too: with quotes and a blank in it, it is used as a file name here
        // and comes out escaped in the JSON.
        const Result add =
            runCli({"buddy", "add", c.name, "--pim", c.pim, "--style", c.style},
                   lines({c.password, c.passphrase}) + profileSecrets(), m_dir.str());
        ASSERT_EQ(add.status, 0) << c.name << ": " << add.err;
        const Result plain = runCli({"buddy", "show", c.name}, profileSecrets(), m_dir.str());
        ASSERT_EQ(plain.status, 0) << c.name << ": " << plain.err;
        EXPECT_EQ(plain.out, "password: " + c.password + "\npassphrase: " + c.passphrase +
                                 "\npim: " + c.pim + "\nstyle: " + c.style + "\n")
            << c.name;
        const Result json =
            runCli({"buddy", "show", c.name, "--json"}, profileSecrets(), m_dir.str());
        ASSERT_EQ(json.status, 0) << c.name << ": " << json.err;
        EXPECT_EQ(json.out, c.json) << c.name;
    }
}

TEST_F(CliProfiles, WrongPinExitsOneWithTheWindowsMessage) {
    Window w(m_dir.path());
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    w.add(u"carol", kBuddyListPassword, u"1");
    ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    // Same password, other PIN. The add before it caused no message, so the one message that
    // follows belongs to this load.
    w.load(u"carol", kBuddyListPassword, u"2");
    ASSERT_EQ(w.fe.messages().size(), 1u);

    const Result r = runCli({"buddy", "show", "carol"}, profileSecrets(u"2"), m_dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, w.lastMessage() + "\n");
    // Neither side can say that it is the PIN that is wrong: a wrong one gives another key, and
    // that shows as padding that does not fit after decrypting.
    EXPECT_EQ(r.err.rfind("2004: Invalid padding", 0), 0u) << r.err;
}

TEST_F(CliProfiles, PinZeroIsRefusedAndNothingIsWritten) {
    const Result r =
        runCli({"buddy", "add", "erin", "--pim", "1"},
               lines({utf8(kPassword), utf8(kPassphrase)}) + profileSecrets(u"0"), m_dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Could not add buddy to your buddylist!\nReason: The Pin must be a number from 1 "
              "upwards\n");
    // The refusal comes after the secrets were read, so this makes sure that no file was created
    // by then.
    EXPECT_FALSE(fs::exists(m_dir.path() / "profiles" / "erin.bddy"));
}

// A profiles folder that others may read is used, with one warning on
// standard error; the command still succeeds.
TEST_F(CliProfiles, FolderOthersCanReadWarnsOnceOnStandardError) {
    // The fixture has made this folder already, and create_directory accepts that without an
    // error. What matters is the next statement, which opens it for reading by the group and
    // others.
    fs::create_directory(m_dir.path() / "profiles");
    fs::permissions(m_dir.path() / "profiles", fs::perms::owner_all | fs::perms::group_read |
                                                   fs::perms::group_exec | fs::perms::others_read |
                                                   fs::perms::others_exec);
    const std::string warning =
        "tessarn-cli: warning: Other users can read the profiles folder.\nMake it private, for "
        "instance with: chmod 700 " +
        (m_dir.path() / "profiles").string() + "\n";
    const Result add =
        runCli({"buddy", "add", "frank", "--pim", "1"},
               lines({utf8(kPassword), utf8(kPassphrase)}) + profileSecrets(), m_dir.str());
    EXPECT_EQ(add.status, 0) << add.err;
    // Comparing the whole stream, and not searching in it, is what proves that the warning comes
    // once and that nothing else is said.
    EXPECT_EQ(add.err, warning);
    const Result list = runCli({"buddy", "list"}, "", m_dir.str());
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "frank\n");
    EXPECT_EQ(list.err, warning);

    fs::permissions(m_dir.path() / "profiles", fs::perms::owner_all);
    const Result quiet = runCli({"buddy", "list"}, "", m_dir.str());
    // Following the advice in the warning, mode 0700, is enough to silence it.
    EXPECT_EQ(quiet.err, "");
}

TEST_F(CliProfiles, FailedAddLeavesTheOldProfile) {
    const std::string keys = lines({utf8(kPassword), utf8(kPassphrase)});
    ASSERT_EQ(
        runCli({"buddy", "add", "dave", "--pim", "1"}, keys + profileSecrets(), m_dir.str()).status,
        0);
    const fs::path file = m_dir.path() / "profiles" / "dave.bddy";
    // Keeps the bytes of the good profile. They are compared after all three refused adds, so a
    // failure that touched the file at any stage is seen at the end.
    const std::string before = readFileText(file);
    ASSERT_FALSE(before.empty());

    // Refused by the window: a buddy-list password of 10 characters.
    Window w(m_dir.path());
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    w.fe.userType(Control::BuddyNameEdit, u"dave");
    w.fe.userType(Control::BddyLstPw, u"0123456789");
    w.fe.userType(Control::Pin, u"1");
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    const Result refused = runCli({"buddy", "add", "dave", "--pim", "1"},
                                  keys + lines({"0123456789", "1"}), m_dir.str());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, w.lastMessage() + "\n");

    // A PIN that is no number fails inside sealing, with the conversion error.
    const Result noPin = runCli({"buddy", "add", "dave", "--pim", "1"},
                                keys + lines({utf8(kBuddyListPassword), ""}), m_dir.str());
    EXPECT_EQ(noPin.status, 1);
    // The PIN line is there but empty, which is different from a line that is not there: the value
    // is read, and fails when it is turned into a number.
    EXPECT_EQ(noPin.err, "'' is not a valid integer value\n");

    // The PIN is a secret: what is wrong with it is said without quoting it.
    const Result letters = runCli({"buddy", "add", "dave", "--pim", "1"},
                                  keys + lines({utf8(kBuddyListPassword), "12x4"}), m_dir.str());
    EXPECT_EQ(letters.status, 1);
    EXPECT_EQ(letters.err, "tessarn-cli: the PIN takes 1 to 4 digits\n");

    EXPECT_EQ(readFileText(file), before);
}

TEST_F(CliProfiles, UnknownBuddyIsRefusedBeforeAnyPrompt) {
    // The folder is given with --dir, and nothing is typed. A prompt would keep the program
    // waiting until the runner kills it, so the status would not be 1.
    const auto r =
        cli_test::runCliOnTerminal({"buddy", "show", "nobody", "--dir", m_dir.str()}, {});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.transcript.find("no buddy 'nobody'"), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find("Buddy-list password:"), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find("PIN:"), std::string::npos) << r.transcript;
}

TEST_F(CliProfiles, WipeRemovesTheProfileAndRefusesAMissingOne) {
    ASSERT_EQ(runCli({"buddy", "add", "erin", "--pim", "1"},
                     lines({utf8(kPassword), utf8(kPassphrase)}) + profileSecrets(), m_dir.str())
                  .status,
              0);
    // --dir takes the folder that holds "profiles", not "profiles" itself.
    ASSERT_EQ(runCli({"buddy", "list", "--dir", m_dir.str()}).out, "erin\n");
    const Result wipe = runCli({"buddy", "wipe", "erin", "--dir", m_dir.str()});
    EXPECT_EQ(wipe.status, 0) << wipe.err;
    EXPECT_FALSE(fs::exists(m_dir.path() / "profiles" / "erin.bddy"));
    EXPECT_EQ(runCli({"buddy", "list", "--dir", m_dir.str()}).out, "");

    // The same wipe once more. With no file and no rest of an interrupted wipe, it is an error and
    // not a silent success.
    const Result missing = runCli({"buddy", "wipe", "erin", "--dir", m_dir.str()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no buddy 'erin'"), std::string::npos) << missing.err;
}

// What a killed wipe left goes with the next command on the folder, and a
// wipe of that name is then done: it says so and exits 0.
TEST_F(CliProfiles, KilledWipesAreFinishedByTheNextCommand) {
    const fs::path profiles = m_dir.path() / "profiles";
    fs::create_directory(profiles);
    const std::string left = std::string(1000, 'A') + "what a killed wipe left";
    // The names follow the pattern of a dot, the profile's file name, a number and ".wipe". Two
    // different buddies show that the cleaning up is not tied to the name a command was given.
    for (const char* name : {".erin.bddy.42.wipe", ".bob.bddy.7.wipe"})
        std::ofstream(profiles / name, std::ios::binary) << left;

    const Result list = runCli({"buddy", "list", "--dir", m_dir.str()});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "");
    // The list itself removed both files, although it was asked for nothing but names, and it did
    // not print them.
    EXPECT_TRUE(fs::is_empty(profiles));

    std::ofstream(profiles / ".erin.bddy.43.wipe", std::ios::binary) << left;
    const Result wipe = runCli({"buddy", "wipe", "erin", "--dir", m_dir.str()});
    EXPECT_EQ(wipe.status, 0) << wipe.err;
    // Told on standard error and with status 0. The wipe of a name with no such rest ends with
    // status 1, as WipeRemovesTheProfileAndRefusesAMissingOne shows.
    EXPECT_EQ(wipe.err, "tessarn-cli: finished the wipe of 'erin' that was interrupted\n");
    EXPECT_TRUE(fs::is_empty(profiles));
}

// Profiles under names that a terminal would show wrongly or a shell would
// read as something else: buddy list prints them quoted as bash reads them,
// and show and wipe take both the name that bash makes of a pasted printed
// form and the printed form itself (as a script reading the list passes it);
// a name that starts with '-' follows "--".
TEST_F(CliProfiles, NamesAShellWouldChangeArePrintedQuotedAndTakenBack) {
    const std::string keys = lines({utf8(kPassword), utf8(kPassphrase)});
    ASSERT_EQ(
        runCli({"buddy", "add", "base", "--pim", "1"}, keys + profileSecrets(), m_dir.str()).status,
        0);
    const fs::path profiles = m_dir.path() / "profiles";
    // `file` is the name as stored and `printed` what bash would read back as that name. For
    // "it's" the quoted part is closed, the quote is written as \' and a new part is opened. Names
    // that need no quoting, even one starting with '-', are printed bare.
    const struct {
        std::string file, printed;
    } cases[] = {
        {"line\nbreak", "'line'$'\\n''break'"},
        {"tab\there", "'tab'$'\\t''here'"},
        {"back\\slash", "'back\\slash'"},
        {"it's", "'it'\\''s'"},
        {"'quoted'", "\\''quoted'\\'"},
        {"quoted", "quoted"},  // what the quoted form of "'quoted'" reads back to
        {"-dash", "-dash"},
        {"esc\x1b[31m", "'esc'$'\\033''[31m'"},
        {"sp ace", "'sp ace'"},
        {"$(touch pwned)", "'$(touch pwned)'"},
        {"*", "'*'"},
    };
    for (const auto& c : cases)
        fs::copy_file(profiles / "base.bddy", profiles / (c.file + ".bddy"));
    const Result list = runCli({"buddy", "list", "--dir", m_dir.str()});
    ASSERT_EQ(list.status, 0) << list.err;
    // Both the list and the search text get a line break in front, so whole lines are compared.
    // Otherwise "quoted" would be found inside the printed form of "'quoted'".
    for (const auto& c : cases)
        EXPECT_NE(("\n" + list.out).find("\n" + c.printed + "\n"), std::string::npos)
            << c.printed << " in\n"
            << list.out;
    // The files are copies of one profile, and plain show does not print the name. This one output
    // is therefore what each of them has to give.
    const Result base = runCli({"buddy", "show", "base"}, profileSecrets(), m_dir.str());
    ASSERT_EQ(base.status, 0) << base.err;
    // The printed form pasted into a bash command line.
    auto pasted = [&](const std::string& command, const std::string& printed) {
        // The word after the script becomes $0, so the program's path needs no quoting. The
        // printed form is put into the script as it is, for bash to take apart. exec replaces the
        // shell, so the exit status and the streams are the program's own.
        return cli_test::runProgram(
            "bash",
            {"--norc", "--noprofile", "-c", "exec \"$0\" buddy " + command + " -- " + printed,
             cli_test::cliPath()},
            command == "show" ? profileSecrets() : "", m_dir.str());
    };
    for (const auto& c : cases) {
        // Here no shell is involved and the quotes reach the program as characters. It must find
        // the profile from them by itself.
        const Result shown =
            runCli({"buddy", "show", "--", c.printed}, profileSecrets(), m_dir.str());
        EXPECT_EQ(shown.status, 0) << c.printed << ": " << shown.err;
        EXPECT_EQ(shown.out, base.out) << c.printed;
        const Result shownByBash = pasted("show", c.printed);
        EXPECT_EQ(shownByBash.status, 0) << c.printed << ": " << shownByBash.err;
        EXPECT_EQ(shownByBash.out, base.out) << c.printed;
        // Two wipes stand for all (each is 250 flushed writes): the printed
        // form as it is, and pasted where it could be taken for another name.
        if (c.file == "line\nbreak") {
            const Result wiped =
                runCli({"buddy", "wipe", "--quiet", "--dir", m_dir.str(), "--", c.printed});
            EXPECT_EQ(wiped.status, 0) << c.printed << ": " << wiped.err;
        } else if (c.file == "'quoted'") {
            const Result wiped = pasted("wipe --quiet", c.printed);
            EXPECT_EQ(wiped.status, 0) << c.printed << ": " << wiped.err;
            // The profile without quotes in its name has its turn later in the table, so it must
            // still be there. Taking off one layer of quotes too many would have wiped it instead.
            EXPECT_TRUE(fs::exists(profiles / "quoted.bddy"));
        } else {
            fs::remove(profiles / (c.file + ".bddy"));
        }
        // Looks at the entry itself and does not follow links. It holds for each branch above,
        // whether the program or the test removed the file.
        EXPECT_FALSE(fs::exists(fs::symlink_status(profiles / (c.file + ".bddy")))) << c.printed;
    }
    EXPECT_EQ(runCli({"buddy", "list", "--dir", m_dir.str()}).out, "base\n");
    // The name "$(touch pwned)" was pasted into a shell running in this folder. Had its quoting
    // failed, the command in it would have left this file.
    EXPECT_FALSE(fs::exists(m_dir.path() / "pwned"));
    // Without "--" a name that starts with '-' is an option.
    EXPECT_EQ(runCli({"buddy", "wipe", "-dash", "--dir", m_dir.str()}).status, 2);
}

// A wipe killed midway leaves no listed profile that does not open: the file
// left its name before the first pass, and the next add of the name cleans
// up what the killed wipe left.
TEST_F(CliProfiles, KilledWipeLeavesNoListedProfileThatDoesNotOpen) {
    const std::string keys = lines({utf8(kPassword), utf8(kPassphrase)});
    ASSERT_EQ(
        runCli({"buddy", "add", "erin", "--pim", "1"}, keys + profileSecrets(), m_dir.str()).status,
        0);
    const fs::path profiles = m_dir.path() / "profiles";
    // Reads the folder anew with each call, since it is used to watch the child at work and later
    // to see what is left.
    auto wipeFiles = [&] {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(profiles))
            if (e.path().filename().string().ends_with(".wipe")) found.push_back(e.path());
        return found;
    };
    // The other runners wait for the child to end, but this one has to be killed while it works,
    // so it is forked here.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // Does not return, even if the program cannot be started. Otherwise the child would go on
        // as a second copy of the test program.
        cli_test::execCli({"buddy", "wipe", "erin", "--dir", m_dir.str()}, {});
    }
    // Killed as soon as the wipe has taken the file (the passes then take
    // seconds); the loop ends at that moment or when the wipe has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int wstatus = 0;
    bool ended = false;
    // Ends in one of three ways: the wipe's file has appeared, the minute is over, or the child
    // has ended. With WNOHANG waitpid returns 0 at once while the child is still running.
    while (wipeFiles().empty() && std::chrono::steady_clock::now() < deadline)
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) {
            // waitpid has collected the child at this point. The flag keeps the code below from
            // sending a signal to, or waiting for, a process that is no more.
            ended = true;
            break;
        }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &wstatus, 0);
    }
    // Without a wipe that was really cut short the rest of the test would prove nothing, so it
    // fails here.
    ASSERT_FALSE(ended) << "the wipe ended before it could be killed";
    EXPECT_EQ(wipeFiles().size(), 1u);
    EXPECT_EQ(runCli({"buddy", "list", "--dir", m_dir.str()}).out, "");
    const Result show = runCli({"buddy", "show", "erin"}, profileSecrets(), m_dir.str());
    EXPECT_EQ(show.status, 1);
    EXPECT_NE(show.err.find("no buddy 'erin'"), std::string::npos) << show.err;

    ASSERT_EQ(
        runCli({"buddy", "add", "erin", "--pim", "1"}, keys + profileSecrets(), m_dir.str()).status,
        0);
    EXPECT_TRUE(wipeFiles().empty());
    // The new profile opens with its secrets, so what was left of the old one did not get into it.
    EXPECT_EQ(runCli({"buddy", "show", "erin"}, profileSecrets(), m_dir.str()).status, 0);
}

// A listing that shows nothing must mean that there are no profiles.
TEST_F(CliProfiles, ListOfAFolderThatCannotBeReadIsAnError) {
    const fs::path profiles = m_dir.path() / "profiles";
    // Works because the fixture's folder is still empty. With nothing at all under that name the
    // list is empty and succeeds, which sets the cases below apart: there something is in the way.
    fs::remove(profiles);
    const Result none = runCli({"buddy", "list", "--dir", m_dir.str()});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    // Each row builds its obstacle when its turn comes, as all use the same path, and names the
    // system error it leads to. A link to itself gives ELOOP. A link that leads nowhere gives
    // ENOENT, and unlike a folder that was never made it is reported.
    const struct {
        const char* name;
        std::function<void()> make;
        int error;
    } cases[] = {
        {"file",
         [&] { writeFile(profiles, "no folder", fs::perms::owner_read | fs::perms::owner_write); },
         ENOTDIR},
        {"loop", [&] { fs::create_symlink(profiles, profiles); }, ELOOP},
        {"dangling link", [&] { fs::create_symlink(m_dir.path() / "nowhere", profiles); }, ENOENT},
        {"link to a volume that is not mounted",
         [&] {
             fs::create_directories(m_dir.path() / "media" / "usb");
             fs::create_symlink(m_dir.path() / "media" / "usb" / "profiles", profiles);
         },
         ENOENT},
        {"link to a file",
         [&] {
             writeFile(m_dir.path() / "file", "no folder",
                       fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(m_dir.path() / "file", profiles);
         },
         ENOTDIR},
    };
    for (const auto& c : cases) {
        c.make();
        // The text after the colon is the system's own wording for the error. The child runs with
        // the locale variables unset, so both sides use the same language.
        const std::string error = "tessarn-cli: cannot read the folder '" + m_dir.str() +
                                  "/profiles': " + std::strerror(c.error) + "\n";
        const Result r = runCli({"buddy", "list", "--dir", m_dir.str()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, error) << c.name;
        // A name is looked for in the same list: the same error, not "no buddy".
        const Result show = runCli({"buddy", "show", "erin", "--dir", m_dir.str()});
        EXPECT_EQ(show.status, 1) << c.name;
        EXPECT_EQ(show.err, error) << c.name;
        // Removes the link and not what it points to, so the path is free for the next row.
        fs::remove(profiles);
    }
}

// ---------------------------------------------------------------------------
// One place for the contacts: started anywhere without a "profiles" folder,
// the window and the program use the data folder, made on the first add.

mode_t modeOf(const fs::path& p) {
    // Gives the permission bits with the setuid, setgid and sticky bits. A path that cannot be
    // examined gives 0, which differs from the expected 0700 and makes the comparison fail.
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class ContactsFolder : public ::testing::Test {
protected:
    ContactsFolder() {
        // "home" stands in for the home folder, the other two for places where a program may be
        // started. None of them holds "profiles" at first.
        for (const char* f : {"home", "menu", "terminal"}) fs::create_directory(m_root.path() / f);
    }
    fs::path home() const { return m_root.path() / "home"; }
    fs::path start(const char* where) const { return m_root.path() / where; }
    /// The window's folder as its main() picks it, started in `where`.
    tessarn::core::ContactsFolder windowStartedIn(const char* where,
                                                  const std::string& xdg = "") const {
        // No folder is named explicitly, so the choice rests on the place of the start, the home
        // folder and `xdg` alone.
        return tessarn::core::chooseContactsFolder(std::nullopt, start(where), home().string(),
                                                   xdg);
    }
    Result cli(const std::vector<std::string>& args, const std::string& input, const char* where,
               const std::string& xdg = "") const {
        // Replaces the sandbox home that children get otherwise. An empty `xdg` unsets the
        // variable in the child, so the default argument means that XDG_DATA_HOME is not set.
        return runCli(args, input, start(where).string(),
                      {{"HOME", home().string()}, {"XDG_DATA_HOME", xdg}});
    }
    static std::string profileSecrets() { return lines({utf8(kBuddyListPassword), "1"}); }
    static std::string keySecrets() { return lines({utf8(kPassword), utf8(kPassphrase)}); }
    static std::vector<std::string> itemsOf(const Window& w) {
        std::vector<std::string> items;
        for (const Text& t : w.fe.state().buddyItems) items.push_back(utf8(t));
        return items;
    }
    TempDir m_root;
};

TEST_F(ContactsFolder, WindowAndProgramStartedAnywhereShareTheDataFolder) {
    // With XDG_DATA_HOME unset the data folder is .local/share below the home folder, the default
    // that the XDG base directory rules give.
    const fs::path data = home() / ".local" / "share" / "tessarn";
    const auto contacts = windowStartedIn("menu");
    ASSERT_EQ(contacts.folder, data);
    {
        Window w(contacts.folder);
        w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
        w.add(u"bob", kBuddyListPassword, u"1");
        ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    }
    const Result list = cli({"buddy", "list", "--verbose"}, "", "terminal");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "bob\n");
    // --verbose tells the folder on standard error, so the names on standard output stay usable by
    // a script.
    EXPECT_EQ(list.err, "Contacts: " + (data / "profiles").string() + "\n");

    const Result add =
        cli({"buddy", "add", "carol", "--pim", "1"}, keySecrets() + profileSecrets(), "terminal");
    ASSERT_EQ(add.status, 0) << add.err;
    // A window built after the program's add, from the other starting place, lists both profiles.
    // The temporary window lives until the whole comparison is done.
    EXPECT_EQ(itemsOf(Window(windowStartedIn("menu").folder)),
              (std::vector<std::string>{"bob.bddy", "carol.bddy"}));
    const Result show = cli({"buddy", "show", "bob"}, profileSecrets(), "menu");
    EXPECT_EQ(show.status, 0) << show.err;
    // Nothing beside either start.
    EXPECT_FALSE(fs::exists(start("menu") / "profiles"));
    EXPECT_FALSE(fs::exists(start("terminal") / "profiles"));
}

TEST_F(ContactsFolder, TheDataFolderIsMadePrivateOnTheFirstAddOnly) {
    // XDG_DATA_HOME below a folder that is not there yet.
    const fs::path xdg = m_root.path() / "xdg" / "data";
    const fs::path profiles = xdg / "tessarn" / "profiles";
    {
        // Opening a window and refreshing its list must cope with a folder that does not exist and
        // must not create it.
        Window reading(windowStartedIn("menu", xdg.string()).folder);
        reading.fe.refreshBuddyList();
        EXPECT_TRUE(itemsOf(reading).empty());
    }
    EXPECT_EQ(cli({"buddy", "list"}, "", "terminal", xdg.string()).status, 0);
    // Fails because there is no such buddy, and this failing lookup too must leave the disk as it
    // was.
    EXPECT_EQ(cli({"buddy", "show", "bob"}, profileSecrets(), "terminal", xdg.string()).status, 1);
    EXPECT_EQ(cli({"keygen", "--pim", "1"}, keySecrets(), "terminal", xdg.string()).status, 0);
    // Looks for the outermost folder of the path, so a single level made too early would already
    // be noticed.
    EXPECT_FALSE(fs::exists(m_root.path() / "xdg")) << "reading made a folder";
    EXPECT_FALSE(fs::exists(home() / ".local"));

    const Result add = cli({"buddy", "add", "bob", "--pim", "1"}, keySecrets() + profileSecrets(),
                           "terminal", xdg.string());
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.err, "");  // private: no warning about other readers
    // The add had to make all four levels. The parents are checked as well, since a private last
    // folder alone would not show how the ones above it were made.
    for (const fs::path& p : {m_root.path() / "xdg", xdg, xdg / "tessarn", profiles})
        EXPECT_EQ(modeOf(p), 0700u) << p;
    EXPECT_TRUE(fs::is_regular_file(profiles / "bob.bddy"));
    EXPECT_FALSE(fs::exists(home() / ".local")) << "XDG_DATA_HOME is set";
}

TEST_F(ContactsFolder, AProfilesFolderBesideTheStartKeepsWorkingAsBefore) {
    // Created after the fixture's set-up, so that this one start has a folder of its own. It then
    // comes before the data folder for both the program and the window.
    fs::create_directory(start("terminal") / "profiles");
    fs::permissions(start("terminal") / "profiles", fs::perms::owner_all);
    const Result add =
        cli({"buddy", "add", "dave", "--pim", "1"}, keySecrets() + profileSecrets(), "terminal");
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_TRUE(fs::exists(start("terminal") / "profiles" / "dave.bddy"));
    EXPECT_FALSE(fs::exists(home() / ".local"));
    EXPECT_EQ(itemsOf(Window(windowStartedIn("terminal").folder)),
              (std::vector<std::string>{"dave.bddy"}));
    // --dir names the folder whatever holds profiles.
    const Result there = cli({"buddy", "list", "--verbose", "--dir", "../terminal"}, "", "menu");
    // The relative --dir is resolved from "menu", where the child was started, and leads to the
    // neighbouring folder.
    EXPECT_EQ(there.out, "dave\n");
    EXPECT_EQ(there.err, "Contacts: " + (start("terminal") / "profiles").string() + "\n");
    // The same start without --dir goes to the data folder, where nothing has been added, so dave
    // is not listed.
    EXPECT_EQ(cli({"buddy", "list"}, "", "menu").out, "");
}

// ---------------------------------------------------------------------------
// A person at a terminal.

TEST(CliTerminal, SecretsAreAskedForWithoutEcho) {
    Window w;
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    // The runner types each secret once its prompt has appeared, with the line break standing for
    // the Enter key. What the terminal echoes lands in the same transcript, so a secret shown on
    // the screen is found there.
    const auto r = cli_test::runCliOnTerminal(
        {"keygen", "--pim", "1", "--quiet"},
        {{"Password: ", utf8(kPassword) + "\n"}, {"Passphrase: ", utf8(kPassphrase) + "\n"}});
    EXPECT_TRUE(r.allPromptsSeen) << r.transcript;
    EXPECT_EQ(r.status, 0) << r.transcript;
    EXPECT_EQ(r.transcript.find(utf8(kPassword)), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find(utf8(kPassphrase)), std::string::npos) << r.transcript;
    // The program writes a plain LF, and the terminal's output processing turns it into CR LF.
    EXPECT_NE(r.transcript.find(utf8(w.fe.text(Control::O)) + "\r\n"), std::string::npos)
        << r.transcript;
}

TEST(CliTerminal, ProgressLineOnlyOnATerminalAndNotWithQuiet) {
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"Password: ", utf8(kPassword) + "\n"}, {"Passphrase: ", utf8(kPassphrase) + "\n"}};
    const auto shown = cli_test::runCliOnTerminal({"keygen", "--pim", "1"}, steps);
    EXPECT_EQ(shown.status, 0) << shown.transcript;
    // The CR goes back to the start of the line and the escape sequence clears it to its end, so
    // each state of the progress replaces the last one on the same line.
    EXPECT_NE(shown.transcript.find("\r\033[KStarting Calculations. Please wait until finished"),
              std::string::npos)
        << shown.transcript;
    // Runs with the same steps, so the prompts still appear. --quiet takes away the progress and
    // nothing that the person has to answer.
    const auto quiet = cli_test::runCliOnTerminal({"keygen", "--pim", "1", "--quiet"}, steps);
    EXPECT_EQ(quiet.status, 0) << quiet.transcript;
    EXPECT_EQ(quiet.transcript.find("Starting Calculations"), std::string::npos)
        << quiet.transcript;
}

// An editor may start a secrets file with a UTF-8 byte order mark; it is
// no part of the password, from a file or from standard input.
TEST(CliSecrets, ALeadingByteOrderMarkIsLeftOut) {
    TempDir dir;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result plain = runCli({"keygen", "--pim", "1"}, secrets);
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The three bytes are the mark in UTF-8 and stand right before the password. If they were
    // taken as part of it, a different key would come out.
    const Result piped = runCli({"keygen", "--pim", "1"}, "\xEF\xBB\xBF" + secrets);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, plain.out);
    const fs::path file = dir.path() / "secrets";
    writeFile(file, "\xEF\xBB\xBF" + secrets, fs::perms::owner_read | fs::perms::owner_write);
    const Result fromFile = runCli({"keygen", "--pim", "1", "--secrets", file.string()});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, plain.out);
}

// Help and version that never arrived are failures like any other output.
TEST(CliOutput, HelpAndVersionReportAWriteError) {
    // Each write to this Linux device fails as if the disk were full, which gives a write error
    // without filling anything.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* option : {"--help", "--version"}) {
        const Result r = cli_test::runCliOnFiles({option}, "", "/dev/full");
        // What was printed is lost, so the status must not be 0, although printing was the whole
        // task.
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.err, std::string("tessarn-cli: cannot write to standard output: ") +
                             std::strerror(ENOSPC) + "\n")
            << option;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Age armor: encrypt --age, and decrypt that tells armor by its first line.

TEST(CliAge, ArmorCarriesTheBytesExactlyAndTheWindowOpensIt) {
    // The zero byte is added as a character of its own because a string built from a literal ends
    // at the first one. With it and the mixed line ends the message would not survive any
    // treatment as text.
    const std::string message = std::string("dos\r\nunix\nGr\xC3\xBC\xC3\x9F") + '\0' + "e\n";
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result enc = runCli({"encrypt", "--age", "--pim", "1"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.err, "");
    EXPECT_EQ(enc.out.rfind("-----BEGIN AGE ENCRYPTED FILE-----\n", 0), 0u) << enc.out;
    // The end line has 32 characters and a line break, hence 33.
    EXPECT_EQ(enc.out.substr(enc.out.size() - 33), "-----END AGE ENCRYPTED FILE-----\n");

    // No --choice: the armor says what it is; blanks around it do no harm.
    const Result dec = runCli({"decrypt", "--pim", "1"}, secrets + "\n  " + enc.out + "\n");
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, message);
    // Choice 4 has no effect here: armor is recognized by its first line, and the option does no
    // harm.
    const Result withChoice = runCli({"decrypt", "--choice", "4", "--pim", "1"}, secrets + enc.out);
    ASSERT_EQ(withChoice.status, 0) << withChoice.err;
    EXPECT_EQ(withChoice.out, message);

    // The window, in the same key state, opens it whatever is checked.
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e\r\nzwei";
    // A second message for the window, without the zero byte and with CR LF, so that its text
    // field can show it unchanged.
    const Result enc2 = runCli({"encrypt", "--age", "--pim", "1"}, secrets + text);
    ASSERT_EQ(enc2.status, 0) << enc2.err;
    Window w;
    w.initializeKeys(Control::Default, kPassword, kPassphrase, u"1");
    w.fe.userType(Control::Message, utf8ToUtf16(enc2.out));
    w.fe.userClick(Control::Plain);
    ASSERT_TRUE(w.fe.messages().empty()) << w.lastMessage();
    EXPECT_EQ(w.fe.text(Control::Message), u"Gr\u00fc\u00dfe\r\nzwei");
}

// The message goes out a verified chunk at a time: a failure says why, and
// on standard output how much went out before it; with --output no file is
// left behind, and an old one stays as it was.
TEST(CliAge, FailuresSayWhyAndLeaveNoFile) {
    using tessarn::age::kChunkSize;
    TempDir dir;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    // Makes three full chunks and a final one of 1000 bytes, so the point of a failure can be read
    // from the number of chunks that got out.
    const std::string message(3 * kChunkSize + 1000, 'm');
    const Result enc = runCli({"encrypt", "--age", "--pim", "1", "--quiet"}, secrets + message);
    ASSERT_EQ(enc.status, 0) << enc.err;
    std::string changed = enc.out;
    const std::size_t at = changed.size() - 100;  // in the final chunk
    // Puts one letter of the base64 alphabet in place of another character, so the armor still
    // decodes. The place is 67 characters before the end line, so just the check of the last chunk
    // can notice it.
    changed[at] = changed[at] == 'A' ? 'B' : 'A';
    const std::string damaged =
        "tessarn-cli: The message was changed or damaged after it was "
        "encrypted.\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string error;
        // Half of the armor holds the first chunk whole and a part of the second, so one gets out.
        // The first 400 characters do not reach the end of the first chunk, so none does.
        std::size_t chunksOut;  // verified before the failure
    } cases[] = {
        {"changed", {"decrypt", "--pim", "1"}, secrets + changed, damaged, 3},
        {"cut",
         {"decrypt", "--pim", "1"},
         secrets + enc.out.substr(0, enc.out.size() / 2),
         damaged,
         1},
        {"cut before any chunk",
         {"decrypt", "--pim", "1"},
         secrets + enc.out.substr(0, 400),
         damaged,
         0},
        {"other key",
         {"decrypt", "--pim", "2"},
         secrets + enc.out,
         "tessarn-cli: The key does not open this message.\n",
         0},
        {"hex without a choice",
         {"decrypt", "--pim", "1"},
         secrets + "0A1B2C3D\n",
         "tessarn-cli: the input is no age armor: decrypt needs --choice 1..7\n",
         0},
    };
    for (const auto& c : cases) {
        const Result r = runCli(c.args, c.input);
        EXPECT_EQ(r.status, 1) << c.name;
        // With 64 KiB chunks, three verified ones are 196608 bytes. The output must be just this
        // beginning of the message, without a byte of the chunk that failed.
        const std::size_t out = c.chunksOut * kChunkSize;
        EXPECT_TRUE(r.out == message.substr(0, out)) << c.name << ": " << r.out.size();
        // The second line appears if something went out before the failure. With nothing written
        // there is nothing to warn of.
        EXPECT_EQ(r.err, c.error + (out == 0 ? ""
                                             : "tessarn-cli: " + std::to_string(out) +
                                                   " bytes of the output had gone to standard "
                                                   "output before the failure; they are "
                                                   "incomplete\n"))
            << c.name;

        writeFile(dir.path() / "plain", "old", fs::perms::owner_read | fs::perms::owner_write);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", "plain"});
        // The same input with --output. The first three rows differ above in how much reached
        // standard output, but here each row must leave the same: the old file and the bare error.
        const Result toFile = runCli(args, c.input, dir.str());
        EXPECT_EQ(toFile.status, 1) << c.name;
        EXPECT_EQ(toFile.out, "") << c.name;
        EXPECT_EQ(toFile.err, c.error) << c.name;
        EXPECT_EQ(readFileText(dir.path() / "plain"), "old") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << c.name << ": a temporary file is left";
    }
}

// A message file that is no armor is refused before any secret is asked.
TEST(CliAge, HexFileWithoutAChoiceIsRefusedBeforeThePrompts) {
    TempDir dir;
    writeFile(dir.path() / "cipher.txt", "0A1B\n", fs::perms::owner_read | fs::perms::owner_write);
    // No secrets are supplied. Asking for them first would give an error about a missing line
    // instead of this one.
    const Result r = runCli({"decrypt", "cipher.txt"}, "", dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tessarn-cli: the input is no age armor: decrypt needs --choice 1..7\n");
}

namespace {

// A sanitizer's shadow memory does not fit under an address-space limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitsMemory = false;
#else
// Tests that would be pointless without the limit skip themselves when this is false; the large
// round trip still runs, without a limit.
constexpr bool kLimitsMemory = true;
#endif
// Far more than the program needs for a small message, far less than what
// the fixtures below make it ask for.
constexpr std::size_t kMemoryLimit = std::size_t(64) << 20;

std::string armorAsking(int workFactor) {
    // The returned armor asks for 2^workFactor rounds of scrypt. The tests use it for messages
    // that are refused or fail, so they do not need one that opens.
    return tessarn::age::test::armor(tessarn::age::test::messageAsking(workFactor));
}

}  // namespace

// Above 2^20 the key stretching runs only when the command line asks for
// it; without that it is refused before any prompt or derivation.
TEST(CliAge, ACostlyStretchingIsRefusedUnlessAllowed) {
    TempDir dir;
    writeFile(dir.path() / "costly.age", armorAsking(21),
              fs::perms::owner_read | fs::perms::owner_write);
    // scrypt as age uses it needs 128 x 8 x N bytes. For N = 2^21 that is 2147483648, the 2.1 GB
    // of the message, and for 2^22 below it is twice as much, 4.3 GB.
    const std::string refused =
        "tessarn-cli: the message asks for an unusually costly key stretching (about 8 s and "
        "2.1 GB); give --allow-costly-stretching to run it\n";
    const Result fromFile = runCli({"decrypt", "costly.age"}, "", dir.str());
    EXPECT_EQ(fromFile.status, 1);
    EXPECT_EQ(fromFile.err, refused);
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    // On standard input the message comes behind the secrets, so they have to be supplied here to
    // get to it. The refusal is the same as for the file.
    const Result fromInput = runCli({"decrypt", "--pim", "1"}, secrets + armorAsking(22));
    EXPECT_EQ(fromInput.status, 1);
    EXPECT_EQ(fromInput.out, "");
    EXPECT_EQ(fromInput.err,
              "tessarn-cli: the message asks for an unusually costly key stretching (about 17 s "
              "and 4.3 GB); give --allow-costly-stretching to run it\n");
    // Up to 2^20 nothing is in the way: this one fails only for its key.
    const Result unasked = runCli({"decrypt", "--pim", "1"}, secrets + armorAsking(12));
    EXPECT_EQ(unasked.err, "tessarn-cli: The key does not open this message.\n");
    // The option belongs to decrypt. Giving it to encrypt is a usage error with status 2, whereas
    // the refusals above have status 1.
    const Result usage = runCli({"encrypt", "--age", "--allow-costly-stretching"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err,
              "tessarn-cli: option '--allow-costly-stretching' does not apply to 'encrypt'; try "
              "'tessarn-cli encrypt --help'\n");
}

// Memory that runs out is named by what needed it, with exit status 1.
TEST(CliAge, MemoryThatRunsOutIsNamedByWhatNeededIt) {
    if (!kLimitsMemory) GTEST_SKIP() << "built with a sanitizer";
    TempDir dir;
    writeFile(dir.path() / "costly.age", armorAsking(21),
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    // The option lets the stretching begin, and its 2 GB then meet a limit of 64 MiB. The error
    // has to name the stretching and not just the lack of memory.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"decrypt", "--pim", "1", "--allow-costly-stretching", "costly.age"},
         "tessarn-cli: not enough memory for the key stretching\n"},
    };
    for (const auto& c : cases) {
        // The limit is set in the child after the fork, so the test program itself is not held to
        // it. A child that cannot set it exits with 125, which the status check would catch.
        const Result r = runCli(c.args, secrets, dir.str(), {}, kMemoryLimit);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.err, c.error) << c.args.back();
    }
}

// A cipher text far longer than the memory the program has is read and
// decrypted as it comes: this one, zeros as far as its length goes, ends
// before its first character (U+0000) and fails as an empty one does.
TEST(CliStreams, CipherTextFarBeyondTheMemoryLimitIsDecryptedWithinIt) {
    if (!kLimitsMemory) GTEST_SKIP() << "built with a sanitizer";
    TempDir dir;
    // At 256 MiB the file is four times the memory allowed, so a program that loaded it whole
    // would fail for lack of memory and not with the error expected here.
    sparseFile(dir.path() / "long.hex", std::size_t(256) << 20);
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result r = runCli({"decrypt", "--choice", "1", "--pim", "1", "long.hex"}, secrets,
                            dir.str(), {}, kMemoryLimit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "112: Input cannot be empty.\n");
}

// A message of more than 64 MiB under AES (the choice whose cipher text is
// the longest), and its cipher text of more than 512 MiB, go through both
// ways with the program's memory capped at 64 MiB: neither is held, and no
// length is refused. The cipher text is as long as the message's length says.
TEST(CliStreams, MessageAndCipherTextFarBeyondTheMemoryLimitRoundTrip) {
    // One byte more than 64 MiB, 67108865 bytes, so the message alone is already larger than the
    // address space the program gets.
    constexpr std::size_t kSize = (std::size_t(64) << 20) + 1;
    TempDir dir;
    writeFile(dir.path() / "secrets", lines({utf8(kPassword), utf8(kPassphrase)}),
              fs::perms::owner_read | fs::perms::owner_write);
    std::string message;
    message.reserve(kSize);
    const std::string line = "Lines of a long report, none of them ending in a line break. ";
    while (message.size() < kSize) message += line;
    // The loop goes past the size by a part of the line; this cuts the text to the exact length,
    // which the expected length of the cipher text is worked out from.
    message.resize(kSize);
    writeFile(dir.path() / "message", message, fs::perms::owner_read | fs::perms::owner_write);

    const auto run = [&](const char* command, const char* in, const char* out) {
        // Input and output are files, because the other runner would collect the whole cipher text
        // in memory. Standard input is /dev/null, so the secrets must come from a file. A limit of
        // 0 means none, for builds with a sanitizer.
        return cli_test::runCliOnFiles(
            {command, "--choice", "1", "--pim", "1", "--secrets", "secrets", in}, "",
            (dir.path() / out).string(), dir.str(), kLimitsMemory ? kMemoryLimit : 0);
    };
    const Result enc = run("encrypt", "message", "cipher");
    ASSERT_EQ(enc.status, 0) << enc.err;
    // The added 1 is the line break that ends the cipher text.
    EXPECT_EQ(fs::file_size(dir.path() / "cipher"), tessarn::core::longestCipherText(kSize) + 1);
    const Result dec = run("decrypt", "cipher", "plain");
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_TRUE(readFileText(dir.path() / "plain") == message);
}

// Blanks after the armor are left out as they are read, however many: none
// of them is kept, so a memory limit far below them does not matter.
TEST(CliAge, BlanksAfterTheArmorAreNotKept) {
    if (!kLimitsMemory) GTEST_SKIP() << "built with a sanitizer";
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result enc = runCli({"encrypt", "--age", "--pim", "1"}, secrets + "in the clear\n");
    ASSERT_EQ(enc.status, 0) << enc.err;
    std::string input = secrets + enc.out;
    // The blanks alone are as many bytes as the child's whole address space, so keeping them would
    // be bound to fail. The line breaks and the tab after them show that other white space is
    // passed over too.
    input.append(kMemoryLimit, ' ');
    input += "\r\n\t\n";
    const Result r = runCli({"decrypt", "--pim", "1"}, input, {}, {}, kMemoryLimit);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "in the clear\n");
}

// An editor may save armor with a UTF-8 byte order mark in front.
TEST(CliAge, AByteOrderMarkBeforeTheArmorIsLeftOut) {
    TempDir dir;
    const std::string secrets = lines({utf8(kPassword), utf8(kPassphrase)});
    const Result enc = runCli({"encrypt", "--age", "--pim", "1"}, secrets + "with a mark\n");
    ASSERT_EQ(enc.status, 0) << enc.err;
    // Three bytes in front of the armor's first line. They have to be left out before the program
    // decides whether the input is armor.
    const std::string marked = "\xEF\xBB\xBF" + enc.out;
    writeFile(dir.path() / "marked.age", marked, fs::perms::owner_read | fs::perms::owner_write);
    const Result fromFile = runCli({"decrypt", "--pim", "1", "marked.age"}, secrets, dir.str());
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, "with a mark\n");
    // Here the mark follows the secrets, so it is not at the start of standard input. What counts
    // is the start of the message, right behind the last secret line.
    const Result fromInput = runCli({"decrypt", "--pim", "1"}, secrets + marked);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(fromInput.out, "with a mark\n");
    // Only at the very start: after a line break it is no armor.
    const Result inside = runCli({"decrypt", "--pim", "1"}, secrets + "\n" + marked);
    // Blank lines in front of armor are accepted, as is a mark at the start, but not a line break
    // followed by a mark. The input is then taken for cipher text of a choice that was not given.
    EXPECT_EQ(inside.status, 1);
    EXPECT_EQ(inside.err, "tessarn-cli: the input is no age armor: decrypt needs --choice 1..7\n");
}
