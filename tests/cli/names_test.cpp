// Buddy names as `buddy list` prints them: a name that bash would read as
// something else is printed quoted, and bash reads every printed form back
// to the name's exact bytes.
#include "cli/names.h"
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using tessarn::cli::nameFromPrinted;
using tessarn::cli::nameOfArgument;
using tessarn::cli::printedName;
using tessarn::cli::someReading;

struct NameCase {
    std::string name, printed;
};

const NameCase kNames[] = {
    // Printed as they are.
    {"alice", "alice"},
    {"J\xC3\xB6rg \xE2\x80\x94 \xE5\xBC\xA0", "'J\xC3\xB6rg \xE2\x80\x94 \xE5\xBC\xA0'"},
    {"J\xC3\xB6rg", "J\xC3\xB6rg"},
    {"plain-name_1.2@x+y%z,:", "plain-name_1.2@x+y%z,:"},
    {"a#b", "a#b"},
    {"a~b", "a~b"},
    {"a=b", "a=b"},
    {"x]", "x]"},
    {"-dash", "-dash"},
    // Blanks, quotes and what expands.
    {"sp ace", "'sp ace'"},
    {"$(touch pwned)", "'$(touch pwned)'"},
    {"`id`", "'`id`'"},
    {"$HOME", "'$HOME'"},
    {"\"dq\"", "'\"dq\"'"},
    {"it's", "'it'\\''s'"},
    {"'quoted'", "\\''quoted'\\'"},
    {"''", "\\'\\'"},
    {"$'x'", "'$'\\''x'\\'"},
    {"back\\slash", "'back\\slash'"},
    // Globs, operators, braces, history.
    {"*", "'*'"},
    {"?", "'?'"},
    {"[ab]", "'[ab]'"},
    {"a;b&c|d", "'a;b&c|d'"},
    {"<in>", "'<in>'"},
    {"(x)", "'(x)'"},
    {"@(x)", "'@(x)'"},
    {"{a,b}", "'{a,b}'"},
    {"}", "'}'"},
    {"hi!!", "'hi!!'"},
    {"^a^b", "'^a^b'"},
    // Only where a word starts, or after the '=' or ':' of an assignment.
    {"#c", "'#c'"},
    {"~", "'~'"},
    {"~+", "'~+'"},
    {"a=~", "'a=~'"},
    {"a=b:~", "'a=b:~'"},
    // Control characters, in $'...' and nowhere else.
    {"line\nbreak", "'line'$'\\n''break'"},
    {"tab\there", "'tab'$'\\t''here'"},
    {"esc\x1B[31m", "'esc'$'\\033''[31m'"},
    {"del\x7F", "'del'$'\\177'"},
    {"c1\xC2\x85", "'c1'$'\\302\\205'"},
    {"\r'", "$'\\r'\\'"},
};

// What an interactive bash makes of a pasted word: history expansion on, a
// glob that matches nothing an error rather than left as it is, in an empty
// folder. Fed on standard input, as typed lines are.
std::string readByBash(const std::string& word, const fs::path& emptyFolder) {
    const std::string script =
        "set -o history -H\nshopt -s failglob extglob\nprintf '%s' " + word + "\n";
    const cli_test::Result r =
        cli_test::runProgram("bash", {"--norc", "--noprofile"}, script, emptyFolder.string());
    return r.status == 0 && r.err.empty() ? r.out : "<bash: " + r.err + ">";
}

TEST(PrintedNames, AreQuotedWhereBashWouldReadThemOtherwise) {
    for (const auto& c : kNames) EXPECT_EQ(printedName(c.name), c.printed) << c.name;
}

TEST(PrintedNames, BashReadsEveryPrintedFormBackToTheName) {
    const fs::path folder =
        fs::temp_directory_path() / ("tessarn-names-" + std::to_string(::getpid()));
    fs::create_directory(folder);
    for (const auto& c : kNames) {
        const std::string printed = printedName(c.name);
        EXPECT_EQ(readByBash(printed, folder), c.name) << printed;
    }
    // The folder stays empty: nothing ran that writes.
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

// A script that reads the list line by line passes the printed form itself.
TEST(PrintedNames, QuotedFormsReadBackAsTheProgramTakesThem) {
    for (const auto& c : kNames) {
        if (c.printed == c.name) {
            EXPECT_EQ(nameFromPrinted(c.name), std::nullopt) << c.name;
        } else {
            EXPECT_EQ(nameFromPrinted(c.printed), c.name) << c.printed;
        }
    }
}

// Pasted into bash, the printed form of "'q'" reaches the program as "'q'",
// which is also the quoted form of "q": the list tells which is meant.
TEST(NameArguments, AQuotedFormIsTheNameAsItIsWhenTheListHoldsThat) {
    const struct {
        std::string argument;
        std::set<std::string> listed;
        std::string name;
    } cases[] = {
        {"'q'", {"'q'", "q"}, "'q'"},
        {"'q'", {"q"}, "q"},
        {"'q'", {}, "q"},
        {"\\''q'\\'", {"'q'"}, "'q'"},
        {"'sp ace'", {"sp ace"}, "sp ace"},
        {"sp ace", {}, "sp ace"},
        {"'open", {"open"}, "'open"},  // no complete quoted form
    };
    for (const auto& c : cases) {
        int asked = 0;
        const auto name = nameOfArgument(c.argument, [&](const std::string& n) {
            ++asked;
            return c.listed.count(n) > 0;
        });
        EXPECT_EQ(name, c.name) << c.argument;
        EXPECT_EQ(asked, nameFromPrinted(c.argument) ? 1 : 0) << c.argument;
    }
}

TEST(NameArguments, SomeReadingMustPassTheCheck) {
    const auto noSlash = [](const std::string& n) {
        return n.find('/') == std::string::npos && n != ".";
    };
    EXPECT_TRUE(someReading("plain", noSlash));
    EXPECT_TRUE(someReading("'.'", noSlash));             // as it is
    EXPECT_TRUE(someReading("'a'$'\\057''b'", noSlash));  // as it is, though it reads back to a/b
    EXPECT_FALSE(someReading("'a/b'", noSlash));
    EXPECT_FALSE(someReading("a/b", noSlash));
}

}  // namespace
