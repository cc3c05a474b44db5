// The help of tessarn-cli, made from the tables of its commands and options.
#include "cli/options.h"

#include "cli/command_table.h"
#include "core/message.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <algorithm>
#include <string_view>

namespace tessarn::cli {
namespace {

// Builds the help as one string and returns it; nothing is printed here. The entry point looks up
// the command's declaration and joins its usage, option groups, notes and fixed paragraphs;
// without a declaration it falls back to a summary of the whole program. Both paths draw their
// option lists from the same walk over the option table, filtered by group and by a predicate, so
// a new table entry with a help text appears without a change here. Texts go through translation
// while the string is put together, so layout has to cope with words of varying length.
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

const i18n::Text kExitText =
    TESSARN_TEXT("cli help",
                 "Exit status:\n"
                 "  0  done\n"
                 "  1  the operation failed: the window's message (a refusal, a component error\n"
                 "     such as \"2004: Invalid padding. ...\", a conversion error) or the\n"
                 "     tool's own reason on standard error; nothing is written half\n"
                 "  2  usage error: a one-line hint on standard error, before any prompt\n");

std::string version() {
    return std::string("tessarn-cli ") + TESSARN_VERSION + "\n";
}

// How many columns a UTF-8 text takes on a terminal (one per character).
std::size_t columns(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9, and as A9 &
    // C0 is 80, it counts once.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// A synopsis in one or two lines, the second starting at `at` (if given).
struct Lines {
    std::string first;
    std::string second;
};

Lines synopsisLines(const Synopsis& s, std::string_view at) {
    // The choice range is filled in before the search, so `at` has to match the finished text.
    const std::string text = i18n::arg(s.text, {choiceRange()});
    const std::size_t cut = at.empty() ? std::string::npos : text.find(at);
    // A break text that isn't found leaves the synopsis whole on one line.
    if (cut == std::string::npos) return {text, {}};
    // Drops the one character before `at`, normally a blank, so `at` must not open the text. With
    // "[--in FILE] [--out FILE]" and "[--out", cut is 12: the first line keeps 11 characters and
    // the second starts at "[--out".
    return {text.substr(0, cut - 1), text.substr(cut)};
}

// A line and, when there is one, a second aligned below the first's text.
std::string alignedLines(const std::string& start, const Lines& lines) {
    std::string t = start + lines.first + "\n";
    // Indents by columns, not bytes; a two-byte letter in a translated "Usage" would otherwise
    // push the second line one place too far.
    if (!lines.second.empty()) t += std::string(columns(start), ' ') + lines.second + "\n";
    return t;
}

// "Usage: " and a command's synopsis, as long as the translated word for
// "Usage" is.
std::string usageText(const CommandDecl& d) {
    const std::string start =
        i18n::arg(i18n::tr("cli help", "Usage: %1"), {"tessarn-cli " + std::string(d.name) + " "});
    return alignedLines(start, synopsisLines(d.synopsis, d.synopsis.breakInHelp)) + "\n";
}

// "  --choice N   1 AES, 2 TwoFish, ...": the core's choices by their
// window captions, as many to a line as fit.
std::string choiceHelp() {
    constexpr std::size_t kWidth = 79;
    const std::string start = "  --choice N   ";
    std::string t = start;
    std::size_t line = start.size();
    for (int i = 1; i <= core::kChoiceCount; ++i) {
        std::string item =
            std::to_string(i) + " " +
            crypto::utf16ToUtf8(crypto::Text(core::choiceCaption(static_cast<core::Choice>(i))));
        if (i < core::kChoiceCount) item += ",";
        if (i > 1 && line + 1 + item.size() > kWidth) {
            t += "\n" + std::string(start.size(), ' ');
            // A wrapped item starts at column 15, under the first one, with no blank before it.
            line = start.size();
        } else if (i > 1) {
            t += " ";
            ++line;
        }
        t += item;
        line += item.size();
    }
    return t + "\n";
}

// An option without a help text yields an empty string and so no line of its own.
std::string optionHelp(const OptionDecl& o) {
    if (o.id == Opt::Choice) return choiceHelp();
    return o.help ? i18n::tr(*o.help) : "";
}

// The lines of the options of a group that `takes`, in the table's order;
// with a lead paragraph before an option where the command has one.
template <class Takes>
std::string optionLines(OptionGroup group, const CommandDecl* d, Takes&& takes) {
    std::string t;
    for (const OptionDecl& o : optionTable()) {
        if (o.group != group || !takes(o.id)) continue;
        // The program's summary passes no command, so it gets no lead paragraphs.
        const OptionUse* use = d ? d->use(o.id) : nullptr;
        if (use && use->lead) t += i18n::tr(*use->lead);
        t += optionHelp(o);
    }
    return t;
}

// Without lines the heading goes too, so a command that takes no key inputs shows no empty
// section.
std::string keyInputsSection(std::string lines) {
    return lines.empty() ? ""
                         : "\n" +
                               std::string(i18n::tr(
                                   "cli help", "Key inputs (as the Key Setup of the window):\n")) +
                               lines;
}

std::string commonSection(const std::string& lines) {
    return std::string(i18n::tr("cli help", "Common options:\n")) + lines;
}

const auto kEvery = [](Opt) { return true; };

std::string programText() {
    std::string t =
        version() +
        i18n::tr("cli help",
                 "The key generation, message crypter and contacts of the Tessarn window\n"
                 "from a terminal or a script, with the window's results.\n") +
        "\n" + i18n::tr("cli help", "Usage:\n");
    // The list breaks a synopsis at its own place, breakInList, because the text in front of it
    // differs in width from that of the usage line.
    for (const CommandDecl& d : commandTable())
        t += alignedLines("  tessarn-cli " + std::string(d.name) + " ",
                          synopsisLines(d.synopsis, d.synopsis.breakInList));
    t += "  tessarn-cli COMMAND --help | --help | --version\n";
    // Options of the Own group are left out of the summary; they appear in the help of the
    // commands that take them.
    t += keyInputsSection(optionLines(OptionGroup::KeyInputs, nullptr, kEvery));
    t += "\n" + commonSection(optionLines(OptionGroup::Common, nullptr, kEvery));
    t += "\n";
    t += i18n::tr(kSecretsText);
    t += "\n";
    t += i18n::tr(kExitText);
    return t;
}

// `before` is put in front of each paragraph, not between them, so an empty list adds nothing at
// all.
std::string texts(const std::vector<i18n::Text>& paragraphs, const char* before = "") {
    std::string t;
    for (const i18n::Text& p : paragraphs) t += before + std::string(i18n::tr(p));
    return t;
}

}  // namespace

std::string helpText(Command c) {
    const CommandDecl* d = commandDecl(c);
    if (!d) return programText();
    const auto takes = [d](Opt id) { return d->has(id); };
    std::string t = usageText(*d) + texts(d->about);
    t += optionLines(OptionGroup::Own, d, takes);
    t += texts(d->afterOptions);
    // The groups are separate passes over the same table with the same predicate; an option's
    // group decides its section.
    t += keyInputsSection(optionLines(OptionGroup::KeyInputs, d, takes));
    t += texts(d->notes, "\n");
    t += "\n" + commonSection(optionLines(OptionGroup::Common, d, takes));
    // The long text on secrets is added just for commands that take the secrets option, while the
    // exit status closes every help.
    if (d->has(Opt::Secrets)) t += "\n" + std::string(i18n::tr(kSecretsText));
    t += "\n" + std::string(i18n::tr(kExitText));
    return t;
}

}  // namespace tessarn::cli
