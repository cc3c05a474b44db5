// The commands of tessarn-cli, one declaration each: its name, its usage
// line, its options, its help, what it takes after its name, the function
// that runs it (in the file of its group) and its exit codes.
#include "cli/command_table.h"

#include "cli/session.h"

#include <algorithm>

namespace tessarn::cli {
namespace {

// The help is made of paragraphs, each one text with its own line breaks and
// indentation, so that a translation keeps the layout; option names and
// placeholders (NAME, DIR, FILE) are the same in every language.

const i18n::Text kNamesText =
    TESSARN_TEXT("cli help",
                 "A name that bash would read as something else (with a blank, a quote, a\n"
                 "backslash, one of $ ` * ? [ ; & | < > ( ) { } ! ^ or a control character,\n"
                 "or with # or ~ at its start) is printed in single quotes, control\n"
                 "characters in $'...' ('sp ace', 'it'\\''s', 'a'$'\\n''b'): pasted into bash,\n"
                 "it gives the name. NAME takes that form as it is too. Put -- before a NAME\n"
                 "that starts with '-'.\n");

// The paragraph is shared by encrypt and decrypt, as the second one of their `about`. kCommands
// copies these texts into its vectors when it is built, and the objects of one source file are
// initialised in the order they stand, so every shared text has to be defined above the table.
const i18n::Text kKeyFromText =
    TESSARN_TEXT("cli help",
                 "The key comes from the key inputs, or from the profile NAME loaded as a\n"
                 "double click on the contact list loads it.\n");

// Encrypt and decrypt put this in `afterOptions`, so it comes after their own options and before
// the key inputs. The order of the words is the order of the lines a user has to supply. It covers
// only keys made from key inputs: with --buddy, keysOf() loads a profile instead, and that needs
// other secrets.
const i18n::Text kCryptSecretsText =
    TESSARN_TEXT("cli help", "Secret lines without --buddy: password, passphrase[, X1..X6].\n");

// A promise to users about encryptStreaming() and decryptStreaming(), to be kept in step with
// them: the closing LF is written there after the pipeline has ended, white space is dropped
// before the cipher text is converted, and the second line of a late failure comes from
// sayingWhatWentOut(). For the line breaks, "a LF b" is encrypted as "a CR LF b" and comes back as
// "a LF b"; an input that already holds "a CR LF b" also comes back as "a LF b", which is why such
// texts need --raw on both sides.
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

// The counterpart of kTextText for the age path, where the pieces of input go straight to the
// encryptor or decryptor with no MessageText or PlainText between them; that is what keeps the
// bytes exact. Both commands show both notes, since decrypt learns only from its input which path
// it takes.
const i18n::Text kAgeText =
    TESSARN_TEXT("cli help",
                 "Age armor (encrypt --age, and decrypt of armor or of a binary age file)\n"
                 "carries the message's bytes exactly: no line-break mapping, no\n"
                 "Windows-1252, so what `age -d` gives back is the input byte for byte. A\n"
                 "changed or cut message, or another key, fails with its reason; the message\n"
                 "goes out a verified 64 KiB chunk at a time, so a failure after some of it\n"
                 "went to standard output says how many bytes went out. The key stretching\n"
                 "of the armor (scrypt, log2 N = 14) comes on top of the key inputs' own.\n");

// Parsing, help, completion and run() all depend on these entries, so a new command needs exactly
// one, with its own id: a lookup stops at the first match. `operands` and `run` have no default,
// and an entry that leaves one out holds a null pointer; `exits` falls back to kExitCodes.
// Commands that share a first word must stay next to each other, because the completion compares a
// first word only with the one before it. The initialisers must follow the order of the fields in
// CommandDecl.
const std::vector<CommandDecl> kCommands = {
    {.id = Command::Keygen,
     .name = "keygen",
     .synopsis = {"[--style STYLE] [--pim N] [--special] [--json]"},
     .options = {{Opt::Style},
                 {Opt::Pim},
                 {Opt::Special},
                 {Opt::Json},
                 {Opt::Dir},
                 {Opt::Secrets},
                 {Opt::Quiet},
                 {Opt::Help}},
     .about = {TESSARN_TEXT(
         "cli help",
         "Runs \"Initialize Keys\" and prints the key (the window's Key field) and a\n"
         "line break. With --json it prints one JSON object with every output: the\n"
         "texts key, salt1, salt2, subKey2, subKey3 and the numbers\n"
         "salt1AndPasswordLength, salt2AndPassphraseLength, keyLength (a salt's length\n"
         "plus its secret's).\n"
         "Secret lines: password, passphrase[, X1..X6 with --special].\n")},
     .operands = takeNoOperands,
     .run = runKeygen},
    {.id = Command::Encrypt,
     .name = "encrypt",
     .synopsis = {"(--choice %1 | --age) [KEY INPUTS | --buddy NAME] [--raw] [FILE]", "[--raw]",
                  "[FILE]"},
     .options = {{Opt::Choice},
                 {Opt::Buddy},
                 {Opt::Raw},
                 {Opt::Output},
                 {Opt::Age},
                 {Opt::Style},
                 {Opt::Pim},
                 {Opt::Special},
                 {Opt::Dir},
                 {Opt::Secrets},
                 {Opt::Quiet},
                 {Opt::Help}},
     .about = {TESSARN_TEXT("cli help",
                            "Encrypts the message of FILE (or standard input) and prints the "
                            "cipher text.\n"),
               kKeyFromText},
     .afterOptions = {kCryptSecretsText},
     .notes = {kTextText, kAgeText},
     .operands = takeEncryptOperands,
     .run = runEncrypt,
     .operand = Completed::Files},
    {.id = Command::Decrypt,
     .name = "decrypt",
     .synopsis = {"[--choice %1] [KEY INPUTS | --buddy NAME] [--raw] [FILE]"},
     .options = {{Opt::Choice},
                 {Opt::Buddy},
                 {Opt::Raw},
                 {Opt::Output},
                 {Opt::AllowCostly,
                  TESSARN_TEXT("cli help",
                               "Age armor is recognised by its first line, a binary age file "
                               "by its\n"
                               "version line; neither needs --choice, any other input needs "
                               "one.\n")},
                 {Opt::Style},
                 {Opt::Pim},
                 {Opt::Special},
                 {Opt::Dir},
                 {Opt::Secrets},
                 {Opt::Quiet},
                 {Opt::Help}},
     .about = {TESSARN_TEXT("cli help",
                            "Decrypts the cipher text of FILE (or standard input) and prints "
                            "the message.\n"),
               kKeyFromText},
     .afterOptions = {kCryptSecretsText},
     .notes = {kTextText, kAgeText},
     .operands = takeMessageFile,
     .run = runDecrypt,
     .operand = Completed::Files},
    {.id = Command::BuddyList,
     .name = "buddy list",
     .synopsis = {"[--verbose]"},
     .options = {{Opt::Verbose}, {Opt::Dir}, {Opt::Help}},
     .about = {TESSARN_TEXT(
         "cli help",
         "Prints the name of every profile in DIR/profiles, one per line, in the\n"
         "order of the window's contact list. A folder that cannot be read is an\n"
         "error, also a profiles link that leads nowhere (a volume not mounted); no\n"
         "profiles folder at all is an empty list.\n")},
     .afterOptions = {kNamesText},
     .operands = takeNoOperands,
     .run = runBuddyList},
    {.id = Command::BuddyAdd,
     .name = "buddy add",
     .synopsis = {"NAME [KEY INPUTS]"},
     .options = {{Opt::Style},
                 {Opt::Pim},
                 {Opt::Special},
                 {Opt::Dir},
                 {Opt::Secrets},
                 {Opt::Quiet},
                 {Opt::Help}},
     .about = {TESSARN_TEXT(
         "cli help",
         "Runs \"Initialize Keys\" with the key inputs, then \"Add/Update Buddy\": the\n"
         "profile NAME holds the password, passphrase, PIM and style, sealed with the\n"
         "buddy-list password (more than 10 characters) and the PIN. An existing\n"
         "profile of that name is replaced as a whole; a failed add leaves it as it was.\n"
         "Secret lines: password, passphrase[, X1..X6], buddy-list password, PIN.\n")},
     .operands = takeNewBuddyName,
     .run = runBuddyAdd,
     .operand = Completed::Buddies},
    {.id = Command::BuddyShow,
     .name = "buddy show",
     .synopsis = {"NAME [--json]"},
     .options = {{Opt::Json}, {Opt::Dir}, {Opt::Secrets}, {Opt::Quiet}, {Opt::Help}},
     .about = {TESSARN_TEXT(
         "cli help",
         "Loads the profile NAME as a double click on the contact list does and\n"
         "prints its password, passphrase, PIM and style to standard output (they\n"
         "are secrets: this command is for explicit requests only).\n"
         "Secret lines: buddy-list password, PIN.\n")},
     .afterOptions = {kNamesText},
     .operands = takeBuddyName,
     .run = runBuddyShow,
     .operand = Completed::Buddies},
    {.id = Command::BuddyWipe,
     .name = "buddy wipe",
     .synopsis = {"NAME"},
     .options = {{Opt::Dir}, {Opt::Quiet}, {Opt::Help}},
     .about = {TESSARN_TEXT(
         "cli help",
         "\"Wipe Buddy\": takes the profile NAME away from its name at once (to a\n"
         "hidden name beside it), overwrites it 250 times with random data, then\n"
         "deletes it. A profile added under NAME meanwhile stays. No question is\n"
         "asked. A name without a profile is refused; a wipe that cannot delete the\n"
         "file says so and exits with 1.\n")},
     .afterOptions = {kNamesText},
     .operands = takeBuddyName,
     .run = runBuddyWipe,
     .operand = Completed::Buddies},
};

}  // namespace

// Nothing is implied for any command: even --help counts as accepted only because each entry lists
// it. The completion offers an option for a command on this answer alone.
bool CommandDecl::has(Opt option) const {
    return use(option) != nullptr;
}

// Gives the command's own entry for an option, and with it the `lead` paragraph if there is one,
// or nullptr when the command does not take the option. The pointer leads into this declaration's
// `options`, so it lasts no longer than the declaration; for one from kCommands that is the whole
// run.
const OptionUse* CommandDecl::use(Opt option) const {
    // The entries may stand in any order, so the search is linear; the longest list has twelve.
    // Should an option be listed twice, the first entry wins and a `lead` on the second is never
    // found.
    const auto found = std::find_if(options.begin(), options.end(),
                                    [option](const OptionUse& u) { return u.id == option; });
    // The end test has to come first, as the end iterator must not be dereferenced. `&*` turns the
    // iterator into a plain pointer.
    return found == options.end() ? nullptr : &*found;
}

// The span refers to kCommands itself and copies nothing. It must not be asked for by the
// initialiser of a global in another source file, since the table may not be built yet at that
// point.
std::span<const CommandDecl> commandTable() {
    return kCommands;
}

// Command::None has no entry and gives nullptr. exitCodesOf() tests for that, while run() uses the
// result directly and so relies on being given a real command.
const CommandDecl* commandDecl(Command c) {
    // Matching by id, not using the enum value as an index, leaves the order of the table
    // independent of the order of Command.
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [c](const CommandDecl& d) { return d.id == c; });
    // The table is const and never grows, so the address stays valid once the table is built.
    return found == kCommands.end() ? nullptr : &*found;
}

// Also works where no command was recognised: Command::None finds no declaration and gets
// kExitCodes. Keygen finds its entry, whose `exits` was left at the default, and ends up with the
// same object.
const ExitCodes& exitCodesOf(Command c) {
    const CommandDecl* d = commandDecl(c);
    // Both branches name an existing ExitCodes object, so the reference returned never refers to a
    // temporary. A branch that yields a value would break that.
    return d ? *d->exits : kExitCodes;
}

}  // namespace tessarn::cli
