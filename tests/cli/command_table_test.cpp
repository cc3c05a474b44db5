// The tables of tessarn-cli held against what the program does with them:
// each command's help names exactly the options that its command line
// takes, and each option's help line spells the option as it is typed.
#include "cli/command_table.h"
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessarn::cli;

std::vector<std::string> wordsOf(const std::string& name) {
    std::istringstream in(name);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The options a help names where a reader looks for them: in its usage lines
// (from "Usage" to the next blank line) and at the start of a line of their own.
std::set<std::string> optionsInHelp(const std::string& help) {
    std::set<std::string> found;
    const std::regex option("--[a-z][a-z0-9-]*");
    std::istringstream in(help);
    bool inUsage = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Usage", 0) == 0) inUsage = true;
        if (line.empty()) inUsage = false;
        const bool own = line.rfind("  --", 0) == 0;
        if (!inUsage && !own) continue;
        const std::string part = own ? line.substr(0, line.find(' ', 4)) : line;
        for (std::sregex_iterator m(part.begin(), part.end(), option), end; m != end; ++m)
            found.insert(m->str());
    }
    return found;
}

std::set<std::string> declaredOptions(const CommandDecl& d) {
    std::set<std::string> declared;
    for (const OptionUse& use : d.options)
        declared.insert(std::string("--") + optionDecl(use.id).name);
    return declared;
}

TEST(CommandTable, HelpOfEveryCommandNamesExactlyItsDeclaredOptions) {
    for (const CommandDecl& d : commandTable()) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(optionsInHelp(helpText(d.id)), declaredOptions(d));
    }
}

// The program's help is a summary: it names no option that no command takes,
// and lists every command's usage line.
TEST(CommandTable, HelpOfTheProgramListsEveryCommandAndNoOtherOption) {
    const std::string help = helpText(Command::None);
    std::set<std::string> all = {"--version"};
    for (const CommandDecl& d : commandTable()) {
        const std::set<std::string> declared = declaredOptions(d);
        all.insert(declared.begin(), declared.end());
        EXPECT_NE(help.find("\n  tessarn-cli " + std::string(d.name) + " "), std::string::npos)
            << d.name;
    }
    for (const std::string& option : optionsInHelp(help)) EXPECT_TRUE(all.count(option)) << option;
}

// A value each option takes, and what a command line needs besides it.
std::string validValue(Opt id) {
    switch (id) {
        case Opt::Style:
            return "luks";
        case Opt::Pim:
            return "12";
        case Opt::Choice:
            return "1";
        default:
            return "x";
    }
}

std::vector<std::string> lineWith(const CommandDecl& d, const OptionDecl& o) {
    std::vector<std::string> args = wordsOf(d.name);
    args.push_back(std::string("--") + o.name);
    if (o.valueName) args.push_back(validValue(o.id));
    if (d.id == Command::Encrypt && o.id != Opt::Choice && o.id != Opt::Age) {
        args.push_back("--choice");
        args.push_back("1");
    }
    if (d.id == Command::BuddyAdd || d.id == Command::BuddyShow || d.id == Command::BuddyWipe)
        args.push_back("name");
    return args;
}

TEST(CommandTable, EveryCommandTakesTheOptionsItsHelpNamesAndRefusesTheOthers) {
    for (const CommandDecl& d : commandTable()) {
        const std::set<std::string> inHelp = optionsInHelp(helpText(d.id));
        for (const OptionDecl& o : optionTable()) {
            if (o.id == Opt::Help || o.id == Opt::Version) continue;
            const std::string spelled = std::string("--") + o.name;
            SCOPED_TRACE(std::string(d.name) + " " + spelled);
            const std::vector<std::string> args = lineWith(d, o);
            if (inHelp.count(spelled)) {
                const Options parsed = parseArguments(args);
                EXPECT_EQ(parsed.command, d.id);
            } else {
                try {
                    parseArguments(args);
                    ADD_FAILURE() << "accepted";
                } catch (const UsageError& e) {
                    EXPECT_NE(std::string(e.what()).find("does not apply"), std::string::npos)
                        << e.what();
                }
            }
        }
    }
}

TEST(CommandTable, EveryCommandIsFoundByItsNameAndNamedBack) {
    for (const CommandDecl& d : commandTable()) {
        std::vector<std::string> args = wordsOf(d.name);
        args.push_back("--help");
        const Options parsed = parseArguments(args);
        EXPECT_EQ(parsed.command, d.id) << d.name;
        EXPECT_TRUE(parsed.help) << d.name;
        EXPECT_EQ(commandName(d.id), d.name);
    }
}

// A line of help that named --outpt while the option is --output would send
// readers to a usage error; so would a value name other than the one the
// usage lines give.
TEST(CommandTable, EveryOptionLineStartsWithTheOptionAsTyped) {
    const std::string encryptHelp = helpText(Command::Encrypt);
    for (const OptionDecl& o : optionTable()) {
        SCOPED_TRACE(o.name);
        std::string expected = std::string("  --") + o.name;
        if (o.valueName) expected += std::string(" ") + o.valueName;
        // --choice's line is made from the core's choices; the others are texts.
        const std::string line =
            o.help ? tessarn::i18n::tr(*o.help)
                   : encryptHelp.substr(encryptHelp.find("\n  --" + std::string(o.name)) + 1);
        if (!o.help && o.id != Opt::Choice) continue;  // described in its commands' texts
        ASSERT_GT(line.size(), expected.size());
        EXPECT_EQ(line.substr(0, expected.size()), expected);
        EXPECT_TRUE(line[expected.size()] == ' ' || line[expected.size()] == '\n') << line;
    }
}

}  // namespace
