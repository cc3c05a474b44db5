// tessarn-cli-completion TEMPLATE OUTPUT: the bash completion of tessarn-cli,
// its commands, options and their values filled into TEMPLATE from the
// tables that the program's parsing and help are made of. Run by the build.
#include "cli/command_table.h"
#include "core/message.h"

#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tessarn::cli;

std::string joined(const std::vector<std::string>& words, const std::string& between) {
    std::string t;
    // The separator goes in only once `t` holds something, so "a" and "b" with " | " give "a | b",
    // with none at either end.
    for (const std::string& w : words) t += (t.empty() ? "" : between) + w;
    return t;
}

std::string spelled(const OptionDecl& o) {
    return std::string("--") + o.name;
}

// A case pattern: a name of two words in quotes.
std::string pattern(const std::string& name) {
    // Without the quotes, the blank in a name such as "buddy add" would be a syntax error in a
    // bash case pattern.
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

std::string commandOptions() {
    std::string t;
    for (const CommandDecl& d : commandTable()) {
        std::vector<std::string> options;
        // Walking the option table, not the command's own list, gives every command its options in
        // the same order.
        for (const OptionDecl& o : optionTable())
            if (d.has(o.id)) options.push_back(spelled(o));
        t += "        " + pattern(d.name) + ") echo \"" + joined(options, " ") + "\" ;;\n";
    }
    // Cuts the last line break, so that what follows the marker in the template joins on directly.
    return t.substr(0, t.size() - 1);
}

// Before a command: what every command takes, and --version.
std::string programOptions() {
    std::vector<std::string> options;
    for (const OptionDecl& o : optionTable()) {
        bool everywhere = true;
        // One command without the option is enough to drop it. Opt::Dir and Opt::Help stand in all
        // seven entries and stay; Opt::Quiet is missing from "buddy list" and goes.
        for (const CommandDecl& d : commandTable()) everywhere = everywhere && d.has(o.id);
        if (everywhere || o.id == Opt::Version) options.push_back(spelled(o));
    }
    return joined(options, " ");
}

std::string wordsReply(const std::vector<std::string>& words) {
    // compgen splits the list at blanks, so no word may contain one. The "--" keeps a "$cur" that
    // starts with a dash from being read as an option of compgen.
    return "mapfile -t COMPREPLY < <(compgen -W \"" + joined(words, " ") + "\" -- \"$cur\")";
}

// The lines that offer `what`.
std::vector<std::string> offering(Completed what) {
    switch (what) {
        case Completed::Styles: {
            std::vector<std::string> styles;
            for (const char* s : styleWords()) styles.emplace_back(s);
            return {wordsReply(styles)};
        }
        case Completed::Choices: {
            std::vector<std::string> choices;
            for (int i = 1; i <= tessarn::core::kChoiceCount; ++i)
                choices.push_back(std::to_string(i));
            return {wordsReply(choices)};
        }
        case Completed::Buddies:
            return {"_tessarn_cli_buddies \"$cur\""};
        case Completed::Folders:
            // Tells bash that the candidates are file names, so that it quotes them and puts a
            // slash after folders.
            return {"compopt -o filenames 2>/dev/null",
                    "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")"};
        case Completed::Files:
            return {"compopt -o filenames 2>/dev/null",
                    "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")"};
        case Completed::Nothing:
            break;
    }
    return {};
}

std::string valueCases() {
    std::string t;
    for (const OptionDecl& o : optionTable()) {
        if (!o.valueName) continue;
        t += "        " + spelled(o) + ")\n";
        for (const std::string& line : offering(o.values)) t += "            " + line + "\n";
        // The return is written even when offering() gives no lines, so for such an option nothing
        // is offered in place of its value.
        t += "            return\n            ;;\n";
    }
    return t.substr(0, t.size() - 1);
}

std::string valuedOptions() {
    std::vector<std::string> options;
    for (const OptionDecl& o : optionTable())
        if (o.valueName) options.push_back(spelled(o));
    // " | " separates the alternatives of one bash case pattern.
    return joined(options, " | ");
}

// The first words of the commands of two words ("buddy").
std::vector<std::string> groups() {
    std::vector<std::string> found;
    for (const CommandDecl& d : commandTable()) {
        const std::string name = d.name;
        const auto blank = name.find(' ');
        if (blank == std::string::npos) continue;
        const std::string group = name.substr(0, blank);
        // Only the last group found is compared, which suffices while the commands of a group
        // stand together: the four buddy commands give "buddy" once.
        if (found.empty() || found.back() != group) found.push_back(group);
    }
    return found;
}

std::string operandCases() {
    std::vector<std::string> first;
    for (const CommandDecl& d : commandTable()) {
        const std::string name = d.name;
        // For a name without a blank, find() gives npos and substr() the whole name. The table
        // thus yields keygen, encrypt, decrypt and buddy.
        const std::string word = name.substr(0, name.find(' '));
        if (first.empty() || first.back() != word) first.push_back(word);
    }
    std::string t = "        \"\")\n            " + wordsReply(first) + "\n            ;;\n";
    for (const std::string& group : groups()) {
        std::vector<std::string> subs;
        // rfind() from position 0 can match only at the start, so this tests for the prefix "buddy
        // "; cutting six characters off "buddy list" leaves "list".
        for (const CommandDecl& d : commandTable())
            if (std::string(d.name).rfind(group + " ", 0) == 0)
                subs.push_back(std::string(d.name).substr(group.size() + 1));
        t += "        " + group + ")\n            " + wordsReply(subs) + "\n            ;;\n";
    }
    for (const CommandDecl& d : commandTable()) {
        const std::vector<std::string> lines = offering(d.operand);
        if (lines.empty()) continue;
        // Offers something only while no operand has been typed, as these commands take one at
        // most.
        t += "        " + pattern(d.name) + ")\n            if ((${#rest[@]} == 0)); then\n";
        for (const std::string& line : lines) t += "                " + line + "\n";
        t += "            fi\n            ;;\n";
    }
    return t.substr(0, t.size() - 1);
}

void fill(std::string& text, const std::string& key, const std::string& value) {
    const std::string marker = "@" + key + "@";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), value);
        // Going on behind the inserted value keeps a value that contained its own marker from
        // being replaced without end.
        at += value.size();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tessarn-cli-completion TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    fill(text, "COMMAND_OPTIONS", commandOptions());
    fill(text, "PROGRAM_OPTIONS", programOptions());
    fill(text, "VALUE_CASES", valueCases());
    fill(text, "VALUED_OPTIONS", valuedOptions());
    fill(text, "GROUPS", joined(groups(), " "));
    fill(text, "OPERAND_CASES", operandCases());
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write error that shows up only then is still seen by the
    // test below.
    out.close();
    // A marker left in the text, such as a misspelt one in the template, makes the run fail, so
    // the build does not go on with a half-filled script.
    if (!in || !out || std::regex_search(text, std::regex("@[A-Z_]+@"))) {
        std::cerr << "tessarn-cli-completion: cannot make " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
