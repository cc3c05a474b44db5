// tessarn-cli in the user's language: a German locale gets German help and
// failures, a script's LC_ALL=C gets the English texts byte for byte, and
// what scripts and peers read (keys, cipher text, JSON, names, exit codes)
// is the same in every language.
#include "cli_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using cli_test::Environment;
using cli_test::Result;
using cli_test::runCli;

const Environment kGerman = {{"LANG", "de_DE.UTF-8"}};
const Environment kGermanButC = {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}};

const std::string kSecrets = "correct horse battery\nstaple of the passphrase\n";
const std::string kProfileSecrets = "buddy list password 1\n1\n";

// A folder of the test's own for the contacts, with an empty "profiles".
class ContactsDir {
public:
    ContactsDir() {
        std::string pattern = (fs::temp_directory_path() / "tessarn-cli-lang-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        m_path = pattern;
        fs::create_directory(m_path / "profiles");
        fs::permissions(m_path / "profiles", fs::perms::owner_all);
    }
    ~ContactsDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ContactsDir(const ContactsDir&) = delete;
    ContactsDir& operator=(const ContactsDir&) = delete;
    std::string str() const { return m_path.string(); }

private:
    fs::path m_path;
};

// One command line a person may run, with the exit status it ends with and
// a part of the English and of the German text it prints.
struct SpokenCase {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for a contacts folder
    std::string input;
    int status;
    const char* english;
    const char* german;
};

class CliLanguage : public ::testing::TestWithParam<SpokenCase> {
protected:
    Result run(const Environment& env) {
        std::vector<std::string> args = GetParam().args;
        for (std::string& a : args)
            if (a == "DIR") a = m_dir.str();
        return runCli(args, GetParam().input, {}, env);
    }
    ContactsDir m_dir;
};

TEST_P(CliLanguage, GermanUnderAGermanLocaleEnglishUnderLcAllC) {
    const SpokenCase& c = GetParam();
    const Result english = run({});
    const Result german = run(kGerman);
    const Result scripted = run(kGermanButC);

    EXPECT_EQ(english.status, c.status) << english.err;
    EXPECT_NE((english.out + english.err).find(c.english), std::string::npos)
        << english.out << english.err;

    EXPECT_EQ(german.status, c.status) << german.err;
    EXPECT_NE((german.out + german.err).find(c.german), std::string::npos)
        << german.out << german.err;
    EXPECT_EQ((german.out + german.err).find(c.english), std::string::npos)
        << german.out << german.err;

    // A script that sets LC_ALL=C reads what it read before there were translations.
    EXPECT_EQ(scripted.status, english.status);
    EXPECT_EQ(scripted.out, english.out);
    EXPECT_EQ(scripted.err, english.err);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CliLanguage,
    ::testing::Values(
        SpokenCase{"ProgramHelp", {"--help"}, "", 0, "Common options:\n", "Allgemeine Optionen:\n"},
        SpokenCase{"CommandHelp",
                   {"buddy", "wipe", "--help"},
                   "",
                   0,
                   "Usage: tessarn-cli buddy wipe NAME\n\n\"Wipe Buddy\":",
                   "Aufruf: tessarn-cli buddy wipe NAME\n\n„Kontakt sicher löschen“:"},
        SpokenCase{"MissingBuddy",
                   {"buddy", "show", "nobody", "--dir", "DIR"},
                   "",
                   1,
                   "tessarn-cli: no buddy 'nobody' in the contact list of '",
                   "tessarn-cli: kein Kontakt 'nobody' in der Kontaktliste von '"},
        SpokenCase{"UsageError",
                   {"encrypt", "--age", "--choice", "1"},
                   "",
                   2,
                   "tessarn-cli: --age and --choice exclude each other; try 'tessarn-cli "
                   "encrypt --help'\n",
                   "tessarn-cli: --age und --choice schließen einander aus; siehe "
                   "'tessarn-cli encrypt --help'\n"},
        SpokenCase{"MissingSecretLine",
                   {"keygen"},
                   "only one line\n",
                   1,
                   "tessarn-cli: missing line 2 (passphrase) in standard input\n",
                   "tessarn-cli: Standardeingabe: Zeile 2 (Passphrase) fehlt\n"},
        SpokenCase{"SecretNotUtf8",
                   {"keygen"},
                   "\xff\nb\n",
                   1,
                   "tessarn-cli: the password is not valid UTF-8\n",
                   "tessarn-cli: Passwort ist kein gültiges UTF-8\n"},
        SpokenCase{"Warning",
                   {"encrypt", "--choice", "1"},
                   kSecrets + "\xc4\x80\n",
                   0,
                   "tessarn-cli: warning: the message holds characters that Windows-1252 lacks",
                   "tessarn-cli: Warnung: Nachricht enthält Zeichen, die Windows-1252 fehlen"}),
    [](const auto& row) { return std::string(row.param.name); });

// The options and placeholders of a help text: what a translation keeps.
std::set<std::string> namesIn(const std::string& help) {
    static const std::regex name(R"(--[a-z][a-z-]*|\b[A-Z][A-Z0-9_]{2,}\b|\bN\b)");
    std::set<std::string> names;
    for (std::sregex_iterator it(help.begin(), help.end(), name), end; it != end; ++it)
        names.insert(it->str());
    return names;
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CliLanguageHelp, GermanHelpKeepsEveryOptionAndTheLayout) {
    for (auto args : cli_test::kEveryHelp) {
        args.push_back("--help");
        const Result english = runCli(args);
        const Result german = runCli(args, {}, {}, kGerman);
        ASSERT_EQ(german.status, 0) << args[0];
        EXPECT_NE(german.out, english.out) << args[0];
        EXPECT_EQ(lineCount(german.out), lineCount(english.out)) << german.out;
        // Every option and placeholder of the English is in the German, and
        // nothing comes in that the command does not have.
        const std::set<std::string> englishNames = namesIn(english.out);
        const std::set<std::string> germanNames = namesIn(german.out);
        for (const std::string& n : englishNames)
            EXPECT_TRUE(germanNames.count(n)) << n << " is missing in\n" << german.out;
        for (const std::string& n : germanNames) {
            if (n.starts_with("--")) {
                EXPECT_TRUE(englishNames.count(n)) << n;
            }
        }
    }
}

// What scripts and peers read does not change with the language.
TEST(CliLanguageOutput, MachineOutputIsTheSameInEveryLanguage) {
    ContactsDir dir;
    const std::string message = "meet at noon\nbring the key\n";
    for (const Environment& env : {Environment{}, kGerman}) {
        // Each language adds the same profile, so the list and show compare too.
        const Result add = runCli({"buddy", "add", "alice", "--pim", "1", "--quiet"},
                                  kSecrets + kProfileSecrets, dir.str(), env);
        ASSERT_EQ(add.status, 0) << add.err;
    }
    struct Run {
        std::vector<std::string> args;
        std::string input;
    };
    Result cipher = runCli({"encrypt", "--choice", "5", "--pim", "1"}, kSecrets + message);
    ASSERT_EQ(cipher.status, 0) << cipher.err;
    const std::vector<Run> runs = {
        {{"keygen", "--json"}, kSecrets},
        {{"keygen", "--style", "veracrypt", "--pim", "2"}, kSecrets},
        {{"encrypt", "--choice", "5", "--pim", "1"}, kSecrets + message},
        {{"decrypt", "--choice", "5", "--pim", "1"}, kSecrets + cipher.out},
        {{"decrypt", "--choice", "5", "--buddy", "alice"}, kProfileSecrets + cipher.out},
        {{"buddy", "list"}, ""},
        {{"buddy", "show", "alice", "--json"}, kProfileSecrets},
        {{"buddy", "show", "alice"}, kProfileSecrets},
    };
    for (const Run& r : runs) {
        const Result english = runCli(r.args, r.input, dir.str());
        const Result german = runCli(r.args, r.input, dir.str(), kGerman);
        EXPECT_EQ(english.status, 0) << r.args[0] << ": " << english.err;
        EXPECT_EQ(german.status, english.status) << r.args[0];
        EXPECT_FALSE(english.out.empty()) << r.args[0];
        EXPECT_EQ(german.out, english.out) << r.args[0];
    }
    EXPECT_EQ(
        runCli({"decrypt", "--choice", "5", "--pim", "1"}, kSecrets + cipher.out, {}, kGerman).out,
        message);
}

}  // namespace
