// The options of tessarn-cli, one declaration each (spelling, value name,
// help line, the check of the value), and the parsing of a command line
// against them and the command table.
#include "cli/options.h"

#include "cli/command_table.h"
#include "cli/names.h"
#include "core/buddy_names.h"
#include "core/convert.h"
#include "core/keys.h"
#include "core/message.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace tessarn::cli {
namespace {

// Names under which people try to hand over a secret. They get the hint on
// where secrets go instead of "unknown option".
constexpr std::array<const char*, 17> kSecretOptionNames = {"password",
                                                            "passphrase",
                                                            "pin",
                                                            "pw",
                                                            "pass",
                                                            "key",
                                                            "secret",
                                                            "bddylstpw",
                                                            "buddy-password",
                                                            "list-password",
                                                            "buddylist-password",
                                                            "x1",
                                                            "x2",
                                                            "x3",
                                                            "x4",
                                                            "x5",
                                                            "x6"};

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) {
        return core::isTypedDigit(static_cast<unsigned char>(ch));
    });
}

// A buddy name decides a path inside the profiles folder: the window's own
// rule. Bytes that are no UTF-8 become U+FFFD one by one, so no path
// character can hide in them.
bool plainName(const std::string& name) {
    return core::checkBuddyName(crypto::utf8ToUtf16(name));
}

// An existing profile may have any file name (made by other means): show,
// wipe and --buddy take every name that stays inside the profiles folder.
// Whether a profile of that name exists is checked later.
bool folderEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// The --style words, in the order of the key styles.
constexpr std::array<const char*, 4> kStyleWords = {"paranoia", "luks", "veracrypt", "easymode"};

// How an option that is not known is quoted back: its dashes and the name
// characters after them, and "..." for anything else before an "=". What
// follows the name may be a secret typed by mistake, with or without a
// separator: "-phunter2" is quoted as "-p...", "--password:hunter2" as
// "--password..." and "--password=x" as "--password".
std::size_t optionNameEnd(const std::string& arg) {
    const bool isLong = arg.size() > 1 && arg[1] == '-';
    auto nameChar = [isLong](unsigned char ch) {
        return std::isalnum(ch) || (isLong && (ch == '-' || ch == '_'));
    };
    std::size_t end = isLong ? 2 : 1;
    const std::size_t limit = isLong ? arg.size() : std::min<std::size_t>(arg.size(), 2);
    while (end < limit && nameChar(static_cast<unsigned char>(arg[end]))) ++end;
    return end;
}

std::string quotedOption(const std::string& arg) {
    const std::size_t end = optionNameEnd(arg);
    const bool cut = end < arg.size() && end != arg.find('=');
    return arg.substr(0, end) + (cut ? "..." : "");
}

std::string hintFor(Command c) {
    return c == Command::None
               ? i18n::tr("cli", "try 'tessarn-cli --help'")
               : i18n::arg(i18n::tr("cli", "try 'tessarn-cli %1 --help'"), {commandName(c)});
}

// The options' values, each checked as the window's field takes it.

void applyStyle(Options& o, const std::string& value, Command c) {
    const auto word = std::find(kStyleWords.begin(), kStyleWords.end(), value);
    if (word == kStyleWords.end())
        usage(i18n::tr("cli", "--style takes paranoia, luks, veracrypt or easymode"), c);
    o.style = static_cast<core::KeyStyle>(word - kStyleWords.begin());
    o.styleGiven = true;
}

void applyPim(Options& o, const std::string& value, Command c) {
    // The PIM field takes at most seven typed digits.
    if (!allDigits(value) || value.size() > core::kPimDigits)
        usage(i18n::arg(i18n::tr("cli", "--pim takes a number of 1 to %1 digits"),
                        {std::to_string(core::kPimDigits)}),
              c);
    o.pim = value;
    o.pimGiven = true;
}

void applyChoice(Options& o, const std::string& value, Command c) {
    // The choices are the core's, counted from 1 as the window's buttons.
    const bool number = !value.empty() && value.size() <= 2 && allDigits(value);
    const int choice = number ? std::stoi(value) : 0;
    if (choice < 1 || choice > core::kChoiceCount || value[0] == '0')
        usage(i18n::arg(i18n::tr("cli", "--choice takes a number from 1 to %1"),
                        {std::to_string(core::kChoiceCount)}),
              c);
    o.choice = choice;
}

void applyBuddy(Options& o, const std::string& value, Command c) {
    o.buddy = value;
    if (!someReading(*o.buddy, folderEntryName))
        usage(i18n::tr("cli", "--buddy takes a buddy name without '/'"), c);
}

void applyDir(Options& o, const std::string& value, Command c) {
    if (value.empty()) usage(i18n::tr("cli", "--dir takes a folder"), c);
    o.dir = value;
}

void applySecrets(Options& o, const std::string& value, Command c) {
    if (value.empty()) usage(i18n::tr("cli", "--secrets takes a file"), c);
    o.secretsFile = value;
}

void applyOutput(Options& o, const std::string& value, Command c) {
    if (value.empty()) usage(i18n::tr("cli", "--output takes a file"), c);
    if (value != "-") o.outputFile = value;
}

// An option without a value: the flag it sets.
template <bool Options::*flag>
void applyFlag(Options& o, const std::string&, Command) {
    o.*flag = true;
}

using G = OptionGroup;

constexpr std::array<OptionDecl, 16> kOptions = {{
    // Its line lists the core's choices (help.cpp).
    {Opt::Choice, "choice", "N", G::Own, std::nullopt, applyChoice, Completed::Choices},
    {Opt::Buddy, "buddy", "NAME", G::Own,
     TESSARN_TEXT("cli help",
                  "  --buddy NAME load the profile NAME first (secret lines: buddy-list\n"
                  "               password, PIN)\n"),
     applyBuddy, Completed::Buddies},
    {Opt::Raw, "raw", nullptr, G::Own,
     TESSARN_TEXT("cli help", "  --raw        no line-break mapping of the plain text\n"),
     applyFlag<&Options::raw>},
    {Opt::Output, "output", "FILE", G::Own,
     TESSARN_TEXT("cli help",
                  "  --output FILE\n"
                  "               write to FILE instead of standard output: to a temporary\n"
                  "               file beside it, renamed to FILE once all of it is written\n"
                  "               (a failure leaves FILE as it was)\n"),
     applyOutput, Completed::Files},
    {Opt::Age, "age", nullptr, G::Own,
     TESSARN_TEXT("cli help",
                  "  --age        age armor instead of a choice: authenticated and new every\n"
                  "               time, opened by any age client with the key (keygen's\n"
                  "               output) as the passphrase\n"),
     applyFlag<&Options::age>},
    {Opt::AllowCostly, "allow-costly-stretching", nullptr, G::Own,
     TESSARN_TEXT("cli help",
                  "  --allow-costly-stretching\n"
                  "               run the key stretching of armor that asks for more than\n"
                  "               log2 N = 20 (2 GiB and several seconds or more); without\n"
                  "               it such armor is refused before anything is derived\n"),
     applyFlag<&Options::allowCostlyStretching>},
    {Opt::Verbose, "verbose", nullptr, G::Own,
     TESSARN_TEXT("cli help",
                  "  --verbose    first say where the contacts are, on a line of its own on\n"
                  "               standard error (\"Contacts: DIR/profiles\"); standard\n"
                  "               output keeps the names alone\n"),
     applyFlag<&Options::verbose>},
    // Described by the text of each command that takes it.
    {Opt::Json, "json", nullptr, G::Own, std::nullopt, applyFlag<&Options::json>},
    {Opt::Style, "style", "STYLE", G::KeyInputs,
     TESSARN_TEXT("cli help",
                  "  --style STYLE   paranoia (default), luks, veracrypt or easymode; sets the\n"
                  "                  six special-character fields to the style's presets\n"),
     applyStyle, Completed::Styles},
    {Opt::Pim, "pim", "N", G::KeyInputs,
     TESSARN_TEXT("cli help",
                  "  --pim N         the PIM, 1 to 7 digits (default 1337, the window's)\n"),
     applyPim},
    {Opt::Special, "special", nullptr, G::KeyInputs,
     TESSARN_TEXT("cli help",
                  "  --special       read X1..X6 with the secrets instead of the presets\n"),
     applyFlag<&Options::special>},
    {Opt::Dir, "dir", "DIR", G::Common,
     TESSARN_TEXT(
         "cli help",
         "  --dir DIR       the folder that holds 'profiles' (default: the working folder\n"
         "                  when it holds 'profiles', else $XDG_DATA_HOME/tessarn, which\n"
         "                  is ~/.local/share/tessarn when XDG_DATA_HOME is unset)\n"),
     applyDir, Completed::Folders},
    {Opt::Secrets, "secrets", "FILE", G::Common,
     TESSARN_TEXT("cli help", "  --secrets FILE  read the secret lines from FILE\n"), applySecrets,
     Completed::Files},
    {Opt::Quiet, "quiet", nullptr, G::Common,
     TESSARN_TEXT("cli help", "  --quiet         no progress line on standard error\n"),
     applyFlag<&Options::quiet>},
    {Opt::Help, "help", nullptr, G::Common,
     TESSARN_TEXT("cli help", "  --help          this help\n"), nullptr},
    {Opt::Version, "version", nullptr, G::Common,
     TESSARN_TEXT("cli help", "  --version       the program's version\n"), nullptr},
}};

// An option as given on the command line, before the command is known.
struct Given {
    const OptionDecl* decl;
    std::string name;
    std::string value;
};

// The arguments sorted into words (the command, its operands), options and
// the first problem. That problem is reported once the command is known, so
// that the hint can point at that command's help.
struct Scanned {
    std::vector<std::string> words;
    std::vector<Given> given;
    bool help = false;
    bool version = false;
    std::optional<std::string> problem;

    void note(std::string p) {
        if (!problem) problem = std::move(p);
    }
};

bool isSecretOptionName(const std::string& arg) {
    std::string lower = arg.substr(2, optionNameEnd(arg) - 2);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return std::find_if(kSecretOptionNames.begin(), kSecretOptionNames.end(),
                        [&](const char* n) { return lower == n; }) != kSecretOptionNames.end();
}

std::string unknownOption(const std::string& arg) {
    const bool secret = arg[1] == '-' && isSecretOptionName(arg);
    return i18n::arg(secret ? i18n::tr("cli",
                                       "'%1': secrets are never taken from the command "
                                       "line (they are read from the terminal, standard "
                                       "input or --secrets FILE)")
                            : i18n::tr("cli", "unknown option '%1'"),
                     {quotedOption(arg)});
}

const OptionDecl* findOption(const std::string& name) {
    const auto found = std::find_if(kOptions.begin(), kOptions.end(),
                                    [&](const OptionDecl& d) { return name == d.name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// The table is in the order of Opt: optionDecl() looks an option up by its place.
static_assert([] {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        if (static_cast<std::size_t>(kOptions[i].id) != i) return false;
    return true;
}());

// One argument that starts with "-" and is more than that; `i` moves past a
// value given as the next argument.
void scanOption(const std::vector<std::string>& args, std::size_t& i, Scanned& s) {
    const std::string& a = args[i];
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const OptionDecl* decl = a[1] == '-' ? findOption(name.substr(2)) : nullptr;
    if (!decl) return s.note(unknownOption(a));
    if (decl->id == Opt::Help || decl->id == Opt::Version) {
        (decl->id == Opt::Help ? s.help : s.version) = true;
        return;
    }
    Given g{decl, name, {}};
    if (decl->valueName) {
        if (eq != std::string::npos) {
            g.value = a.substr(eq + 1);
        } else {
            if (i + 1 >= args.size())
                return s.note(i18n::arg(i18n::tr("cli", "option '%1' needs a value"), {name}));
            g.value = args[++i];
        }
    } else if (eq != std::string::npos) {
        return s.note(i18n::arg(i18n::tr("cli", "option '%1' takes no value"), {name}));
    }
    s.given.push_back(std::move(g));
}

Scanned scanArguments(const std::vector<std::string>& args) {
    Scanned s;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            s.words.insert(s.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           args.end());
            break;
        }
        if (a == "-h")
            s.help = true;
        else if (a.size() < 2 || a[0] != '-')
            s.words.push_back(a);  // "-" too: standard input
        else
            scanOption(args, i, s);
    }
    return s;
}

// "list, add, show, wipe": the commands of a group ("buddy").
std::string subcommandsOf(const std::string& group) {
    std::string list;
    for (const CommandDecl& d : commandTable()) {
        const std::string name = d.name;
        if (name.rfind(group + " ", 0) != 0) continue;
        list += (list.empty() ? "" : ", ") + name.substr(group.size() + 1);
    }
    return list;
}

// Whether a word names a group of commands, as "buddy" does.
bool isGroup(const std::string& word) {
    return !subcommandsOf(word).empty();
}

// The command the first words name (one, or a group and one); Command::None
// for a group alone.
Command commandOf(const std::vector<std::string>& words) {
    const bool group = isGroup(words[0]);
    if (group && words.size() < 2) return Command::None;
    // A word with a blank in it names no command, however it reads.
    const bool oneWord = words[0].find(' ') == std::string::npos;
    const std::string name = group ? words[0] + " " + words[1] : words[0];
    for (const CommandDecl& d : commandTable())
        if (oneWord && name == d.name) return d.id;
    if (group)
        usage(i18n::arg(i18n::tr("cli", "unknown buddy command '%1' (%2)"),
                        {words[1], subcommandsOf(words[0])}),
              Command::None);
    usage(i18n::arg(i18n::tr("cli", "unknown command '%1'"), {words[0]}), Command::None);
}

// The command of the words, or (with --help or --version) whatever can be
// told of it; the number of words it takes.
std::size_t takeCommand(const Scanned& s, Options& o) {
    o.help = s.help;
    o.version = s.version;
    if (s.words.empty()) return 0;
    const bool inGroup = isGroup(s.words[0]);
    if (s.help && inGroup && s.words.size() < 2) {
        o.version = false;  // "buddy --help": the program's help lists the group's commands
        return 0;
    }
    try {
        o.command = commandOf(s.words);
    } catch (const UsageError&) {
        if (s.help || s.version) return 0;
        throw;
    }
    if (o.command == Command::None)
        usage(i18n::arg(i18n::tr("cli", "'%1' needs a command (%2)"),
                        {s.words[0], subcommandsOf(s.words[0])}),
              Command::None);
    return inGroup ? 2 : 1;
}

void applyOptions(const std::vector<Given>& given, Options& o) {
    const Command c = o.command;
    const CommandDecl& command = *commandDecl(c);
    std::vector<Opt> seen;
    for (const Given& g : given) {
        if (!command.has(g.decl->id))
            usage(i18n::arg(i18n::tr("cli", "option '%1' does not apply to '%2'"),
                            {g.name, commandName(c)}),
                  c);
        if (std::find(seen.begin(), seen.end(), g.decl->id) != seen.end())
            usage(i18n::arg(i18n::tr("cli", "option '%1' given twice"), {g.name}), c);
        seen.push_back(g.decl->id);
        g.decl->apply(o, g.value, c);
    }
}

}  // namespace

std::span<const OptionDecl> optionTable() {
    return kOptions;
}

const OptionDecl& optionDecl(Opt id) {
    return kOptions[static_cast<std::size_t>(id)];
}

std::string choiceRange() {
    return "1.." + std::to_string(core::kChoiceCount);
}

[[noreturn]] void usage(const std::string& problem, Command c) {
    //: A usage error and the hint that follows it.
    throw UsageError(i18n::arg(i18n::tr("cli", "%1; %2"), {problem, hintFor(c)}), c);
}

std::span<const char* const> styleWords() {
    return kStyleWords;
}

const char* styleWord(core::KeyStyle style) {
    return kStyleWords[static_cast<std::size_t>(style)];
}

std::string commandName(Command c) {
    const CommandDecl* d = commandDecl(c);
    return d ? d->name : "";
}

Options parseArguments(const std::vector<std::string>& args) {
    const Scanned s = scanArguments(args);
    Options o;
    const std::size_t used = takeCommand(s, o);
    if (o.help || o.version) return o;
    if (s.problem) usage(*s.problem, o.command);
    if (o.command == Command::None) usage(i18n::tr("cli", "missing command"), Command::None);
    applyOptions(s.given, o);
    commandDecl(o.command)->operands(
        o, std::vector<std::string>(s.words.begin() + static_cast<std::ptrdiff_t>(used),
                                    s.words.end()));
    return o;
}

// Encrypt and decrypt: the message file, and a profile without key inputs.
// Decrypt tells age armor by its first line and needs no choice for it;
// whether the input is armor is known once it is read.
void takeMessageFile(Options& o, const std::vector<std::string>& rest) {
    const Command c = o.command;
    if (o.buddy && (o.styleGiven || o.pimGiven || o.special))
        usage(
            i18n::tr("cli", "--buddy brings its own key inputs; drop --style, --pim and --special"),
            c);
    if (rest.size() > 1) usage(i18n::tr("cli", "more than one message file"), c);
    if (!rest.empty() && rest[0] != "-") o.messageFile = rest[0];
    if (!rest.empty() && rest[0].empty()) usage(i18n::tr("cli", "empty file name"), c);
}

void takeEncryptOperands(Options& o, const std::vector<std::string>& rest) {
    if (o.age && o.choice != 0)
        usage(i18n::tr("cli", "--age and --choice exclude each other"), o.command);
    if (!o.age && o.choice == 0)
        usage(i18n::arg(i18n::tr("cli", "missing --choice %1 or --age"), {choiceRange()}),
              o.command);
    takeMessageFile(o, rest);
}

void takeBuddyName(Options& o, const std::vector<std::string>& rest) {
    const Command c = o.command;
    if (rest.empty()) usage(i18n::tr("cli", "missing buddy NAME"), c);
    if (rest.size() > 1) usage(i18n::tr("cli", "one buddy NAME only"), c);
    o.name = rest[0];
    if (!someReading(o.name, folderEntryName))
        usage(i18n::tr("cli",
                       "a buddy NAME names a file of the profiles folder: no '/', "
                       "not '.' or '..'"),
              c);
}

void takeNewBuddyName(Options& o, const std::vector<std::string>& rest) {
    if (rest.size() == 1 && !someReading(rest[0], plainName))
        usage(i18n::tr("cli", "a buddy NAME is a plain name without '/' or control characters"),
              o.command);
    takeBuddyName(o, rest);
}

void takeNoOperands(Options& o, const std::vector<std::string>& rest) {
    // Not quoted: a stray word may well be a password typed in the wrong place.
    if (!rest.empty())
        usage(i18n::arg(i18n::tr("cli", "'%1' takes no arguments"), {commandName(o.command)}),
              o.command);
}

std::vector<Secret> secretsOf(const Options& o) {
    std::vector<Secret> s;
    const bool keyInputs =
        o.command == Command::Keygen || o.command == Command::BuddyAdd ||
        ((o.command == Command::Encrypt || o.command == Command::Decrypt) && !o.buddy);
    if (keyInputs) {
        s.push_back(Secret::Password);
        s.push_back(Secret::Passphrase);
        if (o.special)
            for (Secret x :
                 {Secret::X1, Secret::X2, Secret::X3, Secret::X4, Secret::X5, Secret::X6})
                s.push_back(x);
    }
    const bool profile =
        o.command == Command::BuddyAdd || o.command == Command::BuddyShow ||
        ((o.command == Command::Encrypt || o.command == Command::Decrypt) && o.buddy);
    if (profile) {
        s.push_back(Secret::BuddyListPassword);
        s.push_back(Secret::Pin);
    }
    return s;
}

std::string secretLabel(Secret s) {
    switch (s) {
        case Secret::Password:
            return i18n::tr("cli", "password");
        case Secret::Passphrase:
            return i18n::tr("cli", "passphrase");
        case Secret::X1:
            return i18n::tr("cli", "special characters X1");
        case Secret::X2:
            return i18n::tr("cli", "special characters X2");
        case Secret::X3:
            return i18n::tr("cli", "special characters X3");
        case Secret::X4:
            return i18n::tr("cli", "special characters X4");
        case Secret::X5:
            return i18n::tr("cli", "special characters X5");
        case Secret::X6:
            return i18n::tr("cli", "special characters X6");
        case Secret::BuddyListPassword:
            return i18n::tr("cli", "buddy-list password");
        case Secret::Pin:
            return i18n::tr("cli", "PIN");
    }
    return "";
}

}  // namespace tessarn::cli
