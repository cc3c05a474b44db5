// The command line of tessarn-cli as data: every option once, every command
// once, with what its help says, what it accepts and the function that runs
// it. The help, the parsing and the completion are made from these tables.
#pragma once

#include "cli/options.h"
#include "i18n/translate.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::cli {

class Session;
struct CommandIo;

/// The options, in the order their lines stand in a help.
enum class Opt {
    Choice,
    Buddy,
    Raw,
    Output,
    Age,
    AllowCostly,
    Verbose,
    Json,
    Style,
    Pim,
    Special,
    Dir,
    Secrets,
    Quiet,
    Help,
    Version
};

/// What the bash completion offers for an option's value or a command's
/// operand.
enum class Completed { Nothing, Styles, Choices, Buddies, Folders, Files };

/// The part of a help where an option's line stands: after the command's
/// own text, under "Key inputs", or under "Common options".
enum class OptionGroup { Own, KeyInputs, Common };

struct OptionDecl {
    Opt id;
    const char* name;       // as typed, without the dashes
    const char* valueName;  // "STYLE"; nullptr for an option without a value
    OptionGroup group;
    /// Its lines in a help ("  --pim N         the PIM, ..."); none when the
    /// command's own text describes it.
    std::optional<i18n::Text> help;
    /// Sets the option from its value; a value it does not take is a usage
    /// error of command `c`. Null for --help and --version, which the
    /// scanning of the arguments takes.
    void (*apply)(Options& o, const std::string& value, Command c);
    Completed values = Completed::Nothing;
};

/// An option of a command, with a paragraph of that command's help that
/// stands before its line.
struct OptionUse {
    Opt id;
    std::optional<i18n::Text> lead = {};
};

/// What the process's exit status says.
struct ExitCodes {
    int done;
    int failed;
    int usage;
};
inline constexpr ExitCodes kExitCodes{kExitOk, kExitFailed, kExitUsage};

/// A command's usage line: `text` with "%1" for the range of --choice; a
/// second line starts at `breakInHelp` in its help, at `breakInList` in the
/// program's list of commands (empty: one line).
struct Synopsis {
    const char* text;
    std::string_view breakInHelp = {};
    std::string_view breakInList = {};
};

struct CommandDecl {
    Command id;
    const char* name;  // "keygen", "buddy add"
    Synopsis synopsis;
    std::vector<OptionUse> options;  // --help included, in any order
    /// The help: `about`, the command's own options, `afterOptions`, the key
    /// inputs, `notes` (each after a blank line), the common options.
    std::vector<i18n::Text> about = {};
    std::vector<i18n::Text> afterOptions = {};
    std::vector<i18n::Text> notes = {};
    /// Takes the words after the command name (FILE, NAME) and checks the
    /// options against each other; throws UsageError.
    void (*operands)(Options& o, const std::vector<std::string>& rest);
    void (*run)(Session& w, const Options& o, const CommandIo& io);
    Completed operand = Completed::Nothing;  // what the word after the name is
    const ExitCodes* exits = &kExitCodes;

    bool has(Opt option) const;
    const OptionUse* use(Opt option) const;
};

std::span<const OptionDecl> optionTable();
std::span<const CommandDecl> commandTable();
const OptionDecl& optionDecl(Opt id);
/// The declaration of a command; nullptr for Command::None.
const CommandDecl* commandDecl(Command c);

/// The exit codes of a command (Command::None: of a command line that names none).
const ExitCodes& exitCodesOf(Command c);

/// The --style words, in the order of the key styles.
std::span<const char* const> styleWords();

/// "1..7": the numbers --choice takes, the core's choices.
std::string choiceRange();

/// A usage error of command `c`: the problem and the hint to its help.
[[noreturn]] void usage(const std::string& problem, Command c);

// What the commands' words after their names may be (options.cpp).
void takeMessageFile(Options& o, const std::vector<std::string>& rest);
void takeEncryptOperands(Options& o, const std::vector<std::string>& rest);
void takeNewBuddyName(Options& o, const std::vector<std::string>& rest);
void takeBuddyName(Options& o, const std::vector<std::string>& rest);
void takeNoOperands(Options& o, const std::vector<std::string>& rest);

}  // namespace tessarn::cli
