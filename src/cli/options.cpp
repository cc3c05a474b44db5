/*
 * Turns the command line into an Options value, tells which secrets the chosen command needs, and
 * builds the help texts. parseArguments first sorts the arguments into words and options, then
 * settles the command, and only then checks the options against the kOptions table and the
 * leftover words against that command's rules. Complaints leave as UsageError through usage, which
 * adds a hint. secretsOf works on the finished Options and fixes the order of the secret lines.
 * The help functions reuse the table's command masks, so parser and help agree on where --secrets
 * and --quiet apply.
 */
#include "cli/options.h"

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

// Commands an option belongs to, as a bit set.
constexpr unsigned bit(Command c) {
    // The enumerator's value is the shift count, so it has to stay below the number of bits in an
    // unsigned.
    return 1u << static_cast<unsigned>(c);
}
// These masks build on each other: a command added here also gains --secrets through kWithSecrets
// and --quiet through kWithWork. commonText reads the latter two to decide what a command's help
// lists.
constexpr unsigned kKeyCommands =
    bit(Command::Keygen) | bit(Command::Encrypt) | bit(Command::Decrypt) | bit(Command::BuddyAdd);
constexpr unsigned kCrypt = bit(Command::Encrypt) | bit(Command::Decrypt);
constexpr unsigned kWithSecrets = kKeyCommands | bit(Command::BuddyShow);
constexpr unsigned kWithWork = kWithSecrets | bit(Command::BuddyWipe);
// Has every bit set, so an option with this mask also applies to a command added later.
constexpr unsigned kAll = ~0u;

// Identifies an option apart from its spelling; parseArguments uses it to find duplicates and to
// choose the assignment. A new enumerator needs a row in kOptions and a case in that switch.
enum class Opt {
    Style,
    Pim,
    Special,
    Json,
    Raw,
    Quiet,
    Verbose,
    Choice,
    Age,
    AllowCostly,
    Buddy,
    Dir,
    Secrets,
    Output,
    Help,
    Version
};

// `name` is the long form without its dashes. `takesValue` decides whether the argument after the
// option is swallowed as its value, and `commands` is a mask made with bit().
struct OptionSpec {
    const char* name;
    Opt id;
    bool takesValue;
    unsigned commands;
};

// The size has to match the number of rows. A missing row would leave an entry with a null name,
// and the lookup in parseArguments compares each name with a string.
constexpr std::array<OptionSpec, 16> kOptions = {{
    {"style", Opt::Style, true, kKeyCommands},
    {"pim", Opt::Pim, true, kKeyCommands},
    {"special", Opt::Special, false, kKeyCommands},
    {"json", Opt::Json, false, bit(Command::Keygen) | bit(Command::BuddyShow)},
    {"raw", Opt::Raw, false, kCrypt},
    {"quiet", Opt::Quiet, false, kWithWork},
    {"verbose", Opt::Verbose, false, bit(Command::BuddyList)},
    {"choice", Opt::Choice, true, kCrypt},
    {"age", Opt::Age, false, bit(Command::Encrypt)},
    {"allow-costly-stretching", Opt::AllowCostly, false, bit(Command::Decrypt)},
    {"buddy", Opt::Buddy, true, kCrypt},
    {"dir", Opt::Dir, true, kAll},
    {"secrets", Opt::Secrets, true, kWithSecrets},
    {"output", Opt::Output, true, kCrypt},
    {"help", Opt::Help, false, kAll},
    {"version", Opt::Version, false, kAll},
}};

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

std::string hintFor(Command c) {
    return c == Command::None
               ? i18n::tr("cli", "try 'tessarn-cli --help'")
               : i18n::arg(i18n::tr("cli", "try 'tessarn-cli %1 --help'"), {commandName(c)});
}

// Leaves by exception in every case. commandOf relies on this: its paths for unknown words end in
// a call to usage with no return after it.
[[noreturn]] void usage(const std::string& problem, Command c) {
    //: A usage error and the hint that follows it.
    throw UsageError(i18n::arg(i18n::tr("cli", "%1; %2"), {problem, hintFor(c)}), c);
}

// An empty string is no number, so "--pim=" is refused. The cast keeps bytes above 0x7F from
// arriving as negative values where char is signed.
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
    // The length 2 is given because the set holds U+0000: built from the literal alone, the string
    // would end before it and only '/' would be looked for.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// The --style words, in the order of the key styles.
constexpr std::array<const char*, 4> kStyleWords = {"paranoia", "luks", "veracrypt", "easymode"};

// `sub` is the word after `word`, or null when there is none; it matters only for "buddy". A lone
// "buddy" gives Command::None instead of throwing, and parseArguments turns that into a message of
// its own. `soFar` serves only to choose the hint.
Command commandOf(const std::string& word, const std::string* sub, Command soFar) {
    if (word == "keygen") return Command::Keygen;
    if (word == "encrypt") return Command::Encrypt;
    if (word == "decrypt") return Command::Decrypt;
    if (word == "buddy") {
        if (!sub) return Command::None;
        if (*sub == "list") return Command::BuddyList;
        if (*sub == "add") return Command::BuddyAdd;
        if (*sub == "show") return Command::BuddyShow;
        if (*sub == "wipe") return Command::BuddyWipe;
        usage(i18n::arg(i18n::tr("cli", "unknown buddy command '%1' (list, add, show, wipe)"),
                        {*sub}),
              soFar);
    }
    usage(i18n::arg(i18n::tr("cli", "unknown command '%1'"), {word}), soFar);
}

// How an option that is not known is quoted back: its dashes and the name
// characters after them, and "..." for anything else before an "=". What
// follows the name may be a secret typed by mistake, with or without a
// separator: "-phunter2" is quoted as "-p...", "--password:hunter2" as
// "--password..." and "--password=x" as "--password".
std::size_t optionNameEnd(const std::string& arg) {
    // Returns the index just past the name. For "--list-pw=x" the scan starts at 2 and stops at
    // the '=' in position 9. With a single dash the limit is 2, so one letter at most counts as
    // the name.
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
    // When the name ends right at the '=', the value is dropped without a trace. In "--foo:x=y"
    // the name ends at 5 but the '=' is at 7, so the dots show that something was cut.
    const bool cut = end < arg.size() && end != arg.find('=');
    return arg.substr(0, end) + (cut ? "..." : "");
}

// An option as it was typed, kept until the command is known, since "--pim 5 keygen" is as good as
// "keygen --pim 5". `name` keeps its dashes for use in messages, and `value` stays empty for an
// option that takes none.
struct Given {
    Opt id;
    std::string name;
    std::string value;
};

}  // namespace

// The style's number is the index into kStyleWords, with no range check. parseArguments makes the
// reverse step from word to style, so both depend on the table having the order of core::KeyStyle.
const char* styleWord(core::KeyStyle style) {
    return kStyleWords[static_cast<std::size_t>(style)];
}

// Gives the words as the user types them, for hints, messages and usage lines. Command::None gives
// an empty string, which main tests for to pick a message without a command name. With no default
// in the switch, a compiler can warn about an enumerator that has no name yet.
std::string commandName(Command c) {
    switch (c) {
        case Command::Keygen:
            return "keygen";
        case Command::Encrypt:
            return "encrypt";
        case Command::Decrypt:
            return "decrypt";
        case Command::BuddyList:
            return "buddy list";
        case Command::BuddyAdd:
            return "buddy add";
        case Command::BuddyShow:
            return "buddy show";
        case Command::BuddyWipe:
            return "buddy wipe";
        case Command::None:
            break;
    }
    return "";
}

// Takes the arguments without the program's name and throws UsageError for a line that can't run.
// An unknown command is reported first, unless help or version was asked for. After that come help
// and version, then the first problem noted while reading, then a missing command, then faults of
// single options, and last the leftover words.
Options parseArguments(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    std::vector<Given> given;
    bool help = false, version = false;
    // The first problem is reported once the command is known, so that the
    // hint can point at that command's help.
    std::optional<std::string> problem;
    auto note = [&](std::string p) {
        if (!problem) problem = std::move(p);
    };
    // First pass: nothing is checked against a command here, as the command may come after its
    // options. The index also moves inside the loop, when an option takes the next argument as its
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The first "--" is dropped and everything after it is a word, including a further
            // "--" or a name that starts with '-'.
            words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                         args.end());
            break;
        }
        if (a == "-h") {
            help = true;
            continue;
        }
        // The size test comes first so that an empty argument is never indexed. Such an argument
        // is kept as a word, and the file and name checks further down deal with it.
        if (a.size() < 2 || a[0] != '-') {
            words.push_back(a);  // "-" too: standard input
            continue;
        }
        const auto eq = a.find('=');
        // Without an '=' find gives npos, and the name is then the whole argument. For
        // "--pim=1337" the split is at 5, giving "--pim".
        const std::string name = a.substr(0, eq);
        // -h is the one short option, and it was matched whole above. Letters can't be joined, so
        // "-hv" ends up here and is quoted as "-h...".
        if (a[1] != '-') {
            note(i18n::arg(i18n::tr("cli", "unknown option '%1'"), {quotedOption(a)}));
            continue;
        }
        // There are two dashes before any '=', so at least two characters are there to skip. The
        // match is exact: a shortened name such as "--verb" isn't completed.
        const std::string bare = name.substr(2);
        const auto spec = std::find_if(kOptions.begin(), kOptions.end(),
                                       [&](const OptionSpec& s) { return bare == s.name; });
        if (spec == kOptions.end()) {
            // Cuts the name by the same rule as the quoted form, not at the '=', so
            // "--password:hunter2" still gives "password". Lower case lets "--PassWord" find its
            // entry too. The name's end is at least 2 for a long option, so the subtraction can't
            // wrap.
            std::string lower = a.substr(2, optionNameEnd(a) - 2);
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const bool secret =
                std::find_if(kSecretOptionNames.begin(), kSecretOptionNames.end(),
                             [&](const char* n) { return lower == n; }) != kSecretOptionNames.end();
            note(i18n::arg(secret ? i18n::tr("cli",
                                             "'%1': secrets are never taken from the command "
                                             "line (they are read from the terminal, standard "
                                             "input or --secrets FILE)")
                                  : i18n::tr("cli", "unknown option '%1'"),
                           {quotedOption(a)}));
            continue;
        }
        if (spec->id == Opt::Help) {
            help = true;
            continue;
        }
        if (spec->id == Opt::Version) {
            version = true;
            continue;
        }
        Given g{spec->id, name, {}};
        // A separate value is taken as it stands, even with a leading dash: "--output -" works,
        // and "--pim --raw" makes "--raw" the PIM, which the digit check then refuses. "--pim="
        // gives an empty value here and is judged in the second pass too.
        if (spec->takesValue) {
            if (eq != std::string::npos) {
                g.value = a.substr(eq + 1);
            } else {
                if (i + 1 >= args.size()) {
                    note(i18n::arg(i18n::tr("cli", "option '%1' needs a value"), {name}));
                    continue;
                }
                g.value = args[++i];
            }
        } else if (eq != std::string::npos) {
            note(i18n::arg(i18n::tr("cli", "option '%1' takes no value"), {name}));
            continue;
        }
        given.push_back(std::move(g));
    }

    Options o;
    std::size_t used = 0;
    if (!words.empty()) {
        const bool isBuddy = words[0] == "buddy";
        if (help && isBuddy && words.size() < 2) {
            o.help = true;  // "buddy --help": the program's help lists the buddy commands
            return o;
        }
        // With help or version asked for, an unknown command is no error: o.command keeps its
        // starting value and the flags alone are returned. Otherwise the exception goes on to the
        // caller.
        try {
            o.command = commandOf(words[0], words.size() > 1 ? &words[1] : nullptr, Command::None);
        } catch (const UsageError&) {
            if (help || version) {
                o.help = help;
                o.version = version;
                return o;
            }
            throw;
        }
        if (o.command == Command::None)
            usage(i18n::tr("cli", "'buddy' needs a command (list, add, show, wipe)"),
                  Command::None);
        // Counts the words that named the command, so that what follows can be taken as its
        // operands.
        used = isBuddy ? 2 : 1;
    }
    o.help = help;
    o.version = version;
    // Comes before the noted problem is raised, so "keygen --bogus --help" still prints keygen's
    // help.
    if (help || version) return o;
    if (problem) usage(*problem, o.command);
    if (o.command == Command::None) usage(i18n::tr("cli", "missing command"), Command::None);

    const Command c = o.command;
    // Holds what the second pass has met so far. Duplicates are found by id and not by value, so
    // "--pim 1 --pim=1" is refused although both agree.
    std::vector<Opt> seen;
    for (const Given& g : given) {
        // The result is used without an end check: each id in `given` was copied from a row of
        // this same table.
        const auto spec = std::find_if(kOptions.begin(), kOptions.end(),
                                       [&](const OptionSpec& s) { return s.id == g.id; });
        if (!(spec->commands & bit(c)))
            usage(i18n::arg(i18n::tr("cli", "option '%1' does not apply to '%2'"),
                            {g.name, commandName(c)}),
                  c);
        if (std::find(seen.begin(), seen.end(), g.id) != seen.end())
            usage(i18n::arg(i18n::tr("cli", "option '%1' given twice"), {g.name}), c);
        seen.push_back(g.id);
        switch (g.id) {
            case Opt::Style: {
                const auto word = std::find(kStyleWords.begin(), kStyleWords.end(), g.value);
                if (word == kStyleWords.end())
                    usage(i18n::tr("cli", "--style takes paranoia, luks, veracrypt or easymode"),
                          c);
                // The position in the word list is the style's number, so "luks" at index 1
                // becomes the style with value 1.
                o.style = static_cast<core::KeyStyle>(word - kStyleWords.begin());
            }
                // Kept apart from the style itself, so that naming the default style can still be
                // told from naming none. The --buddy check below needs the difference.
                o.styleGiven = true;
                break;
            case Opt::Pim:
                // The PIM field takes at most seven typed digits.
                if (!allDigits(g.value) || g.value.size() > core::kPimDigits)
                    usage(i18n::arg(i18n::tr("cli", "--pim takes a number of 1 to %1 digits"),
                                    {std::to_string(core::kPimDigits)}),
                          c);
                // Stays text, so leading zeros survive: "0042" is passed on with four digits.
                o.pim = g.value;
                o.pimGiven = true;
                break;
            case Opt::Choice: {
                // The choices are the core's, counted from 1 as the window's buttons.
                const bool number = !g.value.empty() && g.value.size() <= 2 && allDigits(g.value);
                // At most two digits reach stoi, so it can neither throw nor overflow. Anything
                // else becomes 0, which the range test refuses. "07" would convert to 7 and is
                // caught by the test for a leading zero.
                const int choice = number ? std::stoi(g.value) : 0;
                if (choice < 1 || choice > core::kChoiceCount || g.value[0] == '0')
                    usage(i18n::arg(i18n::tr("cli", "--choice takes a number from 1 to %1"),
                                    {std::to_string(core::kChoiceCount)}),
                          c);
                o.choice = choice;
                break;
            }
            case Opt::Age:
                o.age = true;
                break;
            case Opt::AllowCostly:
                o.allowCostlyStretching = true;
                break;
            case Opt::Buddy:
                // Stored as typed. The check passes if either the argument or the name its quoted
                // form stands for could be a profile's file, and choosing between them has to wait
                // for the list of profiles.
                o.buddy = g.value;
                if (!someReading(*o.buddy, folderEntryName))
                    usage(i18n::tr("cli", "--buddy takes a buddy name without '/'"), c);
                break;
            case Opt::Dir:
                if (g.value.empty()) usage(i18n::tr("cli", "--dir takes a folder"), c);
                o.dir = g.value;
                break;
            case Opt::Secrets:
                if (g.value.empty()) usage(i18n::tr("cli", "--secrets takes a file"), c);
                o.secretsFile = g.value;
                break;
            case Opt::Output:
                if (g.value.empty()) usage(i18n::tr("cli", "--output takes a file"), c);
                // "-" leaves outputFile unset, the same as giving no --output at all.
                if (g.value != "-") o.outputFile = g.value;
                break;
            case Opt::Special:
                o.special = true;
                break;
            case Opt::Json:
                o.json = true;
                break;
            case Opt::Raw:
                o.raw = true;
                break;
            case Opt::Quiet:
                o.quiet = true;
                break;
            case Opt::Verbose:
                o.verbose = true;
                break;
            // Neither gets this far, since the first pass sets a flag and moves on without adding
            // to `given`. The cases keep the switch complete over Opt.
            case Opt::Help:
            case Opt::Version:
                break;
        }
    }

    // `used` can't go past the end of the words: it is 2 only for "buddy", and a lone "buddy" has
    // already been refused.
    const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(used),
                                        words.end());
    switch (c) {
        case Command::Encrypt:
        case Command::Decrypt:
            // Decrypt tells age armor by its first line and needs no choice for
            // it; whether the input is armor is known once it is read.
            if (o.age && o.choice != 0)
                usage(i18n::tr("cli", "--age and --choice exclude each other"), c);
            // Choice 0 stands for "none given", which works because --choice refuses 0. Only
            // encrypt must have one or the other; a decrypt without a choice passes here.
            if (c == Command::Encrypt && !o.age && o.choice == 0)
                usage(i18n::tr("cli", "missing --choice 1..7 or --age"), c);
            // Tests whether the options were given and not what they hold, so "--buddy NAME
            // --style paranoia" is refused even though paranoia is the default.
            if (o.buddy && (o.styleGiven || o.pimGiven || o.special))
                usage(i18n::tr(
                          "cli",
                          "--buddy brings its own key inputs; drop --style, --pim and --special"),
                      c);
            if (rest.size() > 1) usage(i18n::tr("cli", "more than one message file"), c);
            // Both "-" and a missing word leave messageFile unset, which stands for standard
            // input.
            if (!rest.empty() && rest[0] != "-") o.messageFile = rest[0];
            if (!rest.empty() && rest[0].empty()) usage(i18n::tr("cli", "empty file name"), c);
            break;
        case Command::BuddyAdd:
        case Command::BuddyShow:
        case Command::BuddyWipe:
            if (rest.empty()) usage(i18n::tr("cli", "missing buddy NAME"), c);
            if (rest.size() > 1) usage(i18n::tr("cli", "one buddy NAME only"), c);
            o.name = rest[0];
            // Adding has to pass both tests: the stricter rule for new names here and the folder
            // rule below. show and wipe skip this one, so that they can reach a profile whose name
            // add would not accept.
            if (c == Command::BuddyAdd && !someReading(o.name, plainName))
                usage(i18n::tr("cli",
                               "a buddy NAME is a plain name without '/' or control characters"),
                      c);
            if (!someReading(o.name, folderEntryName))
                usage(i18n::tr("cli",
                               "a buddy NAME names a file of the profiles folder: no '/', "
                               "not '.' or '..'"),
                      c);
            break;
        case Command::Keygen:
        case Command::BuddyList:
            // Not quoted: a stray word may well be a password typed in the wrong place.
            if (!rest.empty())
                usage(i18n::arg(i18n::tr("cli", "'%1' takes no arguments"), {commandName(c)}), c);
            break;
        case Command::None:
            break;
    }
    return o;
}

// The order of the result is the order of the secret lines, which carry no labels, so changing it
// would make existing secrets files feed the wrong values. "buddy add --special" gives ten
// entries: password, passphrase, X1 to X6, buddy-list password, PIN. "buddy list" and "buddy wipe"
// give none.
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
    // buddy add meets this condition and the one above, so its key inputs come first and the
    // profile's secrets follow. Encrypt and decrypt meet exactly one of the two, depending on
    // --buddy.
    const bool profile =
        o.command == Command::BuddyAdd || o.command == Command::BuddyShow ||
        ((o.command == Command::Encrypt || o.command == Command::Decrypt) && o.buddy);
    if (profile) {
        s.push_back(Secret::BuddyListPassword);
        s.push_back(Secret::Pin);
    }
    return s;
}

// Gives the translated words for one secret. The return after the switch only covers a value
// outside the enumeration.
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

namespace {

// The help is made of paragraphs, each one text with its own line breaks and
// indentation, so that a translation keeps the layout; option names and
// placeholders (NAME, DIR, FILE) are the same in every language.

const i18n::Text kSecretsText =
    TESSARN_TEXT("cli help",
                 "Secrets are never taken from the command line. When standard input is a\n"
                 "terminal they are asked for without echo (prompts on standard error);\n"
                 "otherwise they are read from standard input, or from --secrets FILE, one\n"
                 "value per line (LF or CR LF), in this order:\n"
                 "  password                 keygen, buddy add, encrypt/decrypt without --buddy\n"
                 "  passphrase               (the same)\n"
                 "  X1, X2, ... X6           only with --special, one line each\n"
                 "  buddy-list password      buddy add, buddy show, encrypt/decrypt --buddy\n"
                 "  PIN                      (the same; 1 to 4 digits)\n"
                 "A secrets file must be a regular file of your own that group and others can\n"
                 "neither read nor write (chmod 600); a link to one is followed. When\n"
                 "encrypt/decrypt read both the secrets and the message from standard input,\n"
                 "the secret lines come first and the message is the rest of the input, until\n"
                 "its end. A UTF-8 byte order mark at the start of the lines is left out.\n");

// Shared by the program's help and by the help of keygen, buddy add, encrypt and decrypt. The
// seven digits are written out here, while the parser takes its limit from core::kPimDigits, so a
// change to that constant needs a change to this text.
const i18n::Text kKeyInputsText =
    TESSARN_TEXT("cli help",
                 "Key inputs (as the Key Setup of the window):\n"
                 "  --style STYLE   paranoia (default), luks, veracrypt or easymode; sets the\n"
                 "                  six special-character fields to the style's presets\n"
                 "  --pim N         the PIM, 1 to 7 digits (default 1337, the window's)\n"
                 "  --special       read X1..X6 with the secrets instead of the presets\n");

// Lists --secrets and --quiet by the same masks that the parser checks. Command::None stands for
// the program's own help and gets both. buddy wipe gets --quiet alone, and buddy list gets
// neither.
std::string commonText(Command c) {
    std::string t =
        i18n::tr("cli help",
                 "Common options:\n"
                 "  --dir DIR       the folder that holds 'profiles' (default: the working folder\n"
                 "                  when it holds 'profiles', else $XDG_DATA_HOME/tessarn, which\n"
                 "                  is ~/.local/share/tessarn when XDG_DATA_HOME is unset)\n");
    if (c == Command::None || (kWithSecrets & bit(c)))
        t += i18n::tr("cli help", "  --secrets FILE  read the secret lines from FILE\n");
    if (c == Command::None || (kWithWork & bit(c)))
        t += i18n::tr("cli help", "  --quiet         no progress line on standard error\n");
    t += i18n::tr("cli help", "  --help          this help\n");
    return t;
}

const i18n::Text kExitText =
    TESSARN_TEXT("cli help",
                 "Exit status:\n"
                 "  0  done\n"
                 "  1  the operation failed: the window's message (a refusal, a component error\n"
                 "     such as \"2004: Invalid padding. ...\", a conversion error) or the\n"
                 "     tool's own reason on standard error; nothing is written half\n"
                 "  2  usage error: a one-line hint on standard error, before any prompt\n");

// Shown for encrypt and decrypt only. The line-break rules it states are the ones MessageText and
// PlainText carry out, so the text has to follow a change made there.
const i18n::Text kTextText =
    TESSARN_TEXT("cli help",
                 "Texts are UTF-8. The message field holds lines joined by CR LF: encrypt turns\n"
                 "every LF of the input that has no CR before it into CR LF, decrypt turns every\n"
                 "CR LF of the result into LF, so encrypt | decrypt gives back an LF text\n"
                 "exactly. With --raw both keep the bytes as they are (use it on both sides\n"
                 "for texts with CR LF). The cipher text is upper-case hex; encrypt ends it\n"
                 "with one LF. Decrypt leaves out ASCII white space (blanks, tabs, line breaks)\n"
                 "anywhere in its input, so a cipher text wrapped by a mail program decrypts as\n"
                 "it stands. Encrypt and decrypt read their input and write their output as\n"
                 "streams, in a fixed amount of memory, so a message and a cipher text may be\n"
                 "of any length; a fault found after some output went to standard output\n"
                 "(invalid UTF-8 further on, padding that does not check out at the end) ends\n"
                 "it with exit status 1 and a second line that says how many bytes of\n"
                 "incomplete output went out; with --output nothing is written then.\n"
                 "Characters that Windows-1252 lacks become '?' inside the ciphers, as in the\n"
                 "window; a warning on standard error says so.\n");

// The characters listed are those of kShellSpecial in names.cpp, and the two have to change
// together. Backslashes are doubled for the C++ literal; the reader sees 'it'\''s' and
// 'a'$'\n''b'.
const i18n::Text kNamesText =
    TESSARN_TEXT("cli help",
                 "A name that bash would read as something else (with a blank, a quote, a\n"
                 "backslash, one of $ ` * ? [ ; & | < > ( ) { } ! ^ or a control character,\n"
                 "or with # or ~ at its start) is printed in single quotes, control\n"
                 "characters in $'...' ('sp ace', 'it'\\''s', 'a'$'\\n''b'): pasted into bash,\n"
                 "it gives the name. NAME takes that form as it is too. Put -- before a NAME\n"
                 "that starts with '-'.\n");

const i18n::Text kAgeText =
    TESSARN_TEXT("cli help",
                 "Age armor (encrypt --age, and decrypt of armor or of a binary age file)\n"
                 "carries the message's bytes exactly: no line-break mapping, no\n"
                 "Windows-1252, so what `age -d` gives back is the input byte for byte. A\n"
                 "changed or cut message, or another key, fails with its reason; the message\n"
                 "goes out a verified 64 KiB chunk at a time, so a failure after some of it\n"
                 "went to standard output says how many bytes went out. The key stretching\n"
                 "of the armor (scrypt, log2 N = 14) comes on top of the key inputs' own.\n");

std::string version() {
    return std::string("tessarn-cli ") + TESSARN_VERSION + "\n";
}

// How many columns a UTF-8 text takes on a terminal (one per character).
std::size_t columns(std::string_view text) {
    // Skips the bytes of the form 10xxxxxx, which continue a character. "für" is four bytes long
    // and counts as 3.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// "Usage: " and a command's synopsis, its second line (if any) aligned below
// the first line's options, as long as the translated word for "Usage" is.
std::string usageText(std::string_view command, std::string_view first,
                      std::string_view second = {}) {
    // The second line is indented by the width of this whole start. "Usage: tessarn-cli encrypt "
    // takes 27 columns, so 27 blanks go before "[--raw] [FILE]". Counting bytes instead would push
    // the line too far right under a translation with accented letters.
    const std::string start = i18n::arg(i18n::tr("cli help", "Usage: %1"), {command});
    std::string t = start + std::string(first) + "\n";
    if (!second.empty()) t += std::string(columns(start), ' ') + std::string(second) + "\n";
    return t + "\n";
}

// Puts together the help shown without a command. The synopsis lines are not translated, since
// they consist of option names and placeholders. They repeat by hand what synopsisOf and cryptText
// hold, so a new option has to be entered in both places.
std::string programText() {
    std::string t =
        version() +
        i18n::tr("cli help",
                 "The key generation, message crypter and contacts of the Tessarn window\n"
                 "from a terminal or a script, with the window's results.\n") +
        "\n" + i18n::tr("cli help", "Usage:\n") +
        "  tessarn-cli keygen [--style STYLE] [--pim N] [--special] [--json]\n"
        "  tessarn-cli encrypt (--choice 1..7 | --age) [KEY INPUTS | --buddy NAME] [--raw]\n"
        "                      [FILE]\n"
        "  tessarn-cli decrypt [--choice 1..7] [KEY INPUTS | --buddy NAME] [--raw] [FILE]\n"
        "  tessarn-cli buddy list [--verbose]\n"
        "  tessarn-cli buddy add NAME [KEY INPUTS]\n"
        "  tessarn-cli buddy show NAME [--json]\n"
        "  tessarn-cli buddy wipe NAME\n"
        "  tessarn-cli COMMAND --help | --help | --version\n\n";
    // Each block ends with its own line break, so the separate "\n" after it makes the blank line
    // between blocks.
    t += i18n::tr(kKeyInputsText);
    t += "\n";
    t += commonText(Command::None);
    // Listed in this help alone, although the parser accepts --version with every command.
    t += i18n::tr("cli help", "  --version       the program's version\n");
    t += "\n";
    t += i18n::tr(kSecretsText);
    t += "\n";
    t += i18n::tr(kExitText);
    return t;
}

// Serves both message commands, so the parts they share can't drift apart. Whatever isn't
// Command::Encrypt is treated as decrypt; helpText calls it for these two only.
std::string cryptText(Command c) {
    const bool encrypt = c == Command::Encrypt;
    std::string t =
        encrypt ? usageText("tessarn-cli encrypt ",
                            "(--choice 1..7 | --age) [KEY INPUTS | --buddy NAME]", "[--raw] [FILE]")
                : usageText("tessarn-cli decrypt ",
                            "[--choice 1..7] [KEY INPUTS | --buddy NAME] [--raw] [FILE]");
    t += encrypt ? i18n::tr("cli help",
                            "Encrypts the message of FILE (or standard input) and prints the "
                            "cipher text.\n")
                 : i18n::tr("cli help",
                            "Decrypts the cipher text of FILE (or standard input) and prints the "
                            "message.\n");
    t += i18n::tr("cli help",
                  "The key comes from the key inputs, or from the profile NAME loaded as a\n"
                  "double click on the contact list loads it.\n"
                  "  --choice N   1 AES, 2 TwoFish, 3 Blowfish, 4 CAST, 5 AES->TwoFish->CAST,\n"
                  "               6 CAST->AES->Blowfish, 7 AES->Blowfish->Twofish\n"
                  "  --buddy NAME load the profile NAME first (secret lines: buddy-list\n"
                  "               password, PIN)\n"
                  "  --raw        no line-break mapping of the plain text\n"
                  "  --output FILE\n"
                  "               write to FILE instead of standard output: to a temporary\n"
                  "               file beside it, renamed to FILE once all of it is written\n"
                  "               (a failure leaves FILE as it was)\n");
    // Adds the options that only one side has: --age for encrypt, --allow-costly-stretching for
    // decrypt. This split repeats the masks in kOptions and has to follow them.
    t +=
        encrypt
            ? i18n::tr("cli help",
                       "  --age        age armor instead of a choice: authenticated and new every\n"
                       "               time, opened by any age client with the key (keygen's\n"
                       "               output) as the passphrase\n")
            : i18n::tr("cli help",
                       "Age armor is recognised by its first line, a binary age file by its\n"
                       "version line; neither needs --choice, any other input needs one.\n"
                       "  --allow-costly-stretching\n"
                       "               run the key stretching of armor that asks for more than\n"
                       "               log2 N = 20 (2 GiB and several seconds or more); without\n"
                       "               it such armor is refused before anything is derived\n");
    t += i18n::tr("cli help", "Secret lines without --buddy: password, passphrase[, X1..X6].\n");
    t += "\n";
    t += i18n::tr(kKeyInputsText);
    t += "\n";
    t += i18n::tr(kTextText);
    t += "\n";
    t += i18n::tr(kAgeText);
    return t;
}

// The JSON names listed here are the ones runKeygen writes, so renaming a field there needs the
// same change here and in the translations.
const i18n::Text kKeygenText =
    TESSARN_TEXT("cli help",
                 "Runs \"Initialize Keys\" and prints the key (the window's Key field) and a\n"
                 "line break. With --json it prints one JSON object with every output: the\n"
                 "texts key, salt1, salt2, subKey2, subKey3 and the numbers\n"
                 "salt1AndPasswordLength, salt2AndPassphraseLength, keyLength (a salt's length\n"
                 "plus its secret's).\n"
                 "Secret lines: password, passphrase[, X1..X6 with --special].\n");

const i18n::Text kBuddyListText =
    TESSARN_TEXT("cli help",
                 "Prints the name of every profile in DIR/profiles, one per line, in the\n"
                 "order of the window's contact list. A folder that cannot be read is an\n"
                 "error, also a profiles link that leads nowhere (a volume not mounted); no\n"
                 "profiles folder at all is an empty list.\n"
                 "  --verbose    first say where the contacts are, on a line of its own on\n"
                 "               standard error (\"Contacts: DIR/profiles\"); standard\n"
                 "               output keeps the names alone\n");

const i18n::Text kBuddyAddText =
    TESSARN_TEXT("cli help",
                 "Runs \"Initialize Keys\" with the key inputs, then \"Add/Update Buddy\": the\n"
                 "profile NAME holds the password, passphrase, PIM and style, sealed with the\n"
                 "buddy-list password (more than 10 characters) and the PIN. An existing\n"
                 "profile of that name is replaced as a whole; a failed add leaves it as it was.\n"
                 "Secret lines: password, passphrase[, X1..X6], buddy-list password, PIN.\n");

const i18n::Text kBuddyShowText =
    TESSARN_TEXT("cli help",
                 "Loads the profile NAME as a double click on the contact list does and\n"
                 "prints its password, passphrase, PIM and style to standard output (they\n"
                 "are secrets: this command is for explicit requests only).\n"
                 "Secret lines: buddy-list password, PIN.\n");

const i18n::Text kBuddyWipeText =
    TESSARN_TEXT("cli help",
                 "\"Wipe Buddy\": takes the profile NAME away from its name at once (to a\n"
                 "hidden name beside it), overwrites it 250 times with random data, then\n"
                 "deletes it. A profile added under NAME meanwhile stays. No question is\n"
                 "asked. A name without a profile is refused; a wipe that cannot delete the\n"
                 "file says so and exits with 1.\n");

// What a command other than encrypt and decrypt does, after its usage line.
std::string aboutText(Command c) {
    // For keygen and buddy add a blank line separates the text from the key inputs, which open
    // with a heading of their own. The other three run straight on into the note on quoted names.
    // Encrypt, decrypt and None fall to the default, as helpText handles them before it gets here.
    switch (c) {
        case Command::Keygen:
            return std::string(i18n::tr(kKeygenText)) + "\n" + i18n::tr(kKeyInputsText);
        case Command::BuddyList:
            return std::string(i18n::tr(kBuddyListText)) + i18n::tr(kNamesText);
        case Command::BuddyAdd:
            return std::string(i18n::tr(kBuddyAddText)) + "\n" + i18n::tr(kKeyInputsText);
        case Command::BuddyShow:
            return std::string(i18n::tr(kBuddyShowText)) + i18n::tr(kNamesText);
        case Command::BuddyWipe:
            return std::string(i18n::tr(kBuddyWipeText)) + i18n::tr(kNamesText);
        default:
            return "";
    }
}

// The synopsis of a command other than encrypt and decrypt.
std::string_view synopsisOf(Command c) {
    // The views point at string literals, so they stay valid after the return. An empty one means
    // that the command has no synopsis here.
    switch (c) {
        case Command::Keygen:
            return "[--style STYLE] [--pim N] [--special] [--json]";
        case Command::BuddyList:
            return "[--verbose]";
        case Command::BuddyAdd:
            return "NAME [KEY INPUTS]";
        case Command::BuddyShow:
            return "NAME [--json]";
        case Command::BuddyWipe:
            return "NAME";
        default:
            return "";
    }
}

}  // namespace

// Command::None gives the program's help. For a command, the order is usage, description, common
// options, secrets and exit status.
std::string helpText(Command c) {
    if (c == Command::None) return programText();
    const bool crypt = c == Command::Encrypt || c == Command::Decrypt;
    // The joined command text is a temporary that lives until the end of this statement. usageText
    // has copied it into its own result by then, so passing it as a view is enough.
    std::string t =
        crypt ? cryptText(c)
              : usageText("tessarn-cli " + commandName(c) + " ", synopsisOf(c)) + aboutText(c);
    t += "\n";
    t += commonText(c);
    // These are the two commands for which secretsOf returns nothing, so the text on secret lines
    // would only mislead there.
    if (c != Command::BuddyList && c != Command::BuddyWipe) {
        t += "\n";
        t += i18n::tr(kSecretsText);
    }
    t += "\n";
    t += i18n::tr(kExitText);
    return t;
}

}  // namespace tessarn::cli
