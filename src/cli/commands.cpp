/*
 * Carries out one parsed command line, from the first checks to the exit status. What needs no
 * secret comes first: the folder, the secrets file, a message file and the output; then the
 * progress line and the Session are set up, buddy names are resolved, the secrets are read, and
 * the `run` function of the command's table entry does the work. Standard input can carry both the
 * secrets and the message, so there the message is looked at only after the secrets are taken.
 * Failures leave as exceptions, and a normal return gives the command's `done` code.
 */
#include "cli/commands.h"

#include "cli/command_table.h"
#include "cli/input.h"
#include "cli/names.h"
#include "cli/session.h"
#include "crypto/files.h"
#include "i18n/translate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace tessarn::cli {
namespace {

using crypto::SecureString;

// A name in a message: in quotes, or in its printed form when it needs one.
std::string quotedName(const std::string& name) {
    const std::string printed = printedName(name);
    // A name that printedName() changed already carries its quotes, so adding more would spoil it:
    // "ann" becomes 'ann', while "sp ace" arrives as 'sp ace' and is used as it is.
    return printed == name ? "'" + name + "'" : printed;
}

void checkFolder(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        throw Failure(i18n::arg(i18n::tr("cli", "cannot use the folder '%1': %2"),
                                {dir, std::strerror(errno)}));
    if (!S_ISDIR(st.st_mode)) throw Failure(i18n::arg(i18n::tr("cli", "'%1' is no folder"), {dir}));
}

}  // namespace

int run(const Options& given, const core::ContactsFolder& contacts) {
    // A copy, because the buddy names in it are replaced below by what the Session makes of them.
    Options o = given;
    const Command c = o.command;
    const bool crypt = c == Command::Encrypt || c == Command::Decrypt;

    // Everything that can be checked without a secret is checked before the
    // first prompt.
    if (o.dir) checkFolder(*o.dir);
    std::optional<SecretsFile> secretsFile;
    if (o.secretsFile) secretsFile.emplace(*o.secretsFile);
    // Encrypt and decrypt read their input as they go and write their output
    // as it is made: neither holds it whole, so neither limits its length.
    std::optional<crypto::Fd> messageFd;
    // Declared after messageFd, whose descriptor it reads, so that it is destroyed before the
    // descriptor's owner.
    std::optional<InputStream> messageStream;
    std::optional<InputKind> kind;
    auto checkInput = [&](InputStream& in) {
        if (c == Command::Decrypt) kind = checkDecryptInput(o, in);
    };
    if (crypt && o.messageFile) {
        messageFd.emplace(crypto::openStream(*o.messageFile));
        if (!messageFd->valid())
            throw Failure(i18n::arg(i18n::tr("cli", "cannot open '%1': %2"),
                                    {*o.messageFile, std::strerror(errno)}));
        messageStream.emplace(messageFd->get(), "'" + *o.messageFile + "'");
        checkInput(*messageStream);
    }
    std::optional<Output> output;
    if (crypt)
        output.emplace(o.outputFile, [] {
            // The output is created before the progress line and outlives it, so g_progress can be
            // null here.
            if (g_progress) g_progress->clear();
        });

    ProgressLine progress(!o.quiet && isTerminal(STDERR_FILENO));
    crypto::ScopedObserver observing(&progress);
    // Clears g_progress on every way out, exceptions included, before `progress` itself is
    // destroyed.
    struct Installed {
        explicit Installed(ProgressLine& p) { g_progress = &p; }
        ~Installed() { g_progress = nullptr; }
    } installed(progress);
    Session w(contacts, progress);
    if (o.buddy) o.buddy = w.buddyName(*o.buddy);
    if (!o.name.empty()) o.name = w.buddyName(o.name);
    // The profile that must exist already: that of --buddy, or the NAME of show and wipe. Buddy
    // add is left out, as its NAME may be new.
    const std::string* buddy = o.buddy                                                ? &*o.buddy
                               : (c == Command::BuddyShow || c == Command::BuddyWipe) ? &o.name
                                                                                      : nullptr;
    if (buddy && !w.hasBuddy(*buddy)) {
        // A wipe of that buddy that was killed is finished now: the wipe
        // asked for has nothing more to do.
        if (c == Command::BuddyWipe && w.finishedWipeOf(*buddy)) {
            writeAll(STDERR_FILENO,
                     "tessarn-cli: " +
                         i18n::arg(i18n::tr("cli", "finished the wipe of %1 that was interrupted"),
                                   {quotedName(*buddy)}) +
                         "\n");
            return exitCodesOf(c).done;
        }
        throw Failure(i18n::arg(i18n::tr("cli", "no buddy %1 in the contact list of '%2'"),
                                {quotedName(*buddy), w.profiles().string()}));
    }

    InputStream standardInput(STDIN_FILENO, i18n::tr("cli", "standard input"));
    const std::vector<Secret> kinds = secretsOf(o);
    const bool prompt = !secretsFile && isTerminal(STDIN_FILENO);
    std::vector<SecureString> lines =
        readSecrets(kinds, secretsFile ? secretsFile->stream() : standardInput, prompt);
    const SecretTexts secrets(kinds, lines);
    checkSecrets(kinds, secrets);
    if (crypt && !o.messageFile) {
        if (isTerminal(STDIN_FILENO))
            writeAll(STDERR_FILENO, c == Command::Encrypt
                                        ? i18n::tr("cli",
                                                   "Message (end it with Ctrl-D at the start of "
                                                   "a line):\n")
                                        : i18n::tr("cli", "Cipher text (end it with Ctrl-D):\n"));
        // Must follow readSecrets(): without a secrets file, the first lines of this same stream
        // are the secrets, and only what comes after them is the message.
        checkInput(standardInput);
    }
    InputStream& input = messageStream ? *messageStream : standardInput;

    // `output` is set for encrypt and decrypt only; other commands get a null pointer.
    commandDecl(c)->run(w, o, CommandIo{secrets, input, output ? &*output : nullptr, kind});
    return exitCodesOf(c).done;
}

}  // namespace tessarn::cli
