// tessarn-cli: the window's key generation, message crypter and contacts from
// a terminal or a script.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"
#include "core/contacts_folder.h"
#include "core/errors.h"
#include "core/private_memory.h"
#include "crypto/error.h"
#include "i18n/language.h"
#include "i18n/translate.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace tessarn::cli;

// The one place where a failure becomes what the command prints and its exit
// status: a command line that cannot run, the window's own texts as its
// boxes show them, and the tool's failures with the program's name.
int fail(const std::string& text, const ExitCodes& exits = kExitCodes) {
    writeAll(STDERR_FILENO, "tessarn-cli: " + text + "\n");
    return exits.failed;
}

int report(const std::exception_ptr& failure, Command command) {
    const ExitCodes& exits = exitCodesOf(command);
    try {
        std::rethrow_exception(failure);
    } catch (const UsageError& e) {
        writeAll(STDERR_FILENO, std::string("tessarn-cli: ") + e.what() + "\n");
        return exits.usage;
    } catch (const WindowFailure& e) {
        writeAll(STDERR_FILENO, e.what());
        return exits.failed;
    } catch (const tessarn::crypto::ENoMemory& e) {
        return fail(e.what(), exits);
    } catch (const std::bad_alloc&) {
        // Memory that ran out where no step named itself: the command did.
        const std::string name = commandName(command);
        return fail(
            name.empty()
                ? std::string(tessarn::i18n::tr("cli", "not enough memory"))
                : tessarn::i18n::arg(tessarn::i18n::tr("cli", "not enough memory for %1"), {name}),
            exits);
    } catch (...) {
        writeAll(STDERR_FILENO, "tessarn-cli: " + tessarn::core::errorTextUtf8(failure) + "\n");
        return exits.failed;
    }
}

// The one place that reads where the process started: the working folder,
// HOME and XDG_DATA_HOME decide where the contacts are.
tessarn::core::ContactsFolder contactsOf(const Options& o) {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    std::optional<std::filesystem::path> dir;
    if (o.dir) dir = *o.dir;
    // A working folder that has been removed still works for what needs none.
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) here = ".";
    return tessarn::core::chooseContactsFolder(dir, here, variable("HOME"),
                                               variable("XDG_DATA_HOME"));
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::core::keepMemoryPrivate();
    // Messages and cipher texts of many megabytes come and go: a fixed
    // threshold keeps every buffer of a megabyte or more in pages of its own,
    // given back when it is freed, rather than left in the heap where a
    // later small allocation would keep it resident through the next layer.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    tessarn::i18n::useLocaleLanguage();
    // The system's reasons (strerror) in the user's language too, where the
    // system has it; numbers keep the C locale's form, which scripts read.
    std::setlocale(LC_MESSAGES, "");
    Options options;
    try {
        options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (...) {
        return report(std::current_exception(), Command::None);
    }
    // Output that did not arrive (a full disk, a closed pipe) is a failure
    // here as for every other command.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.help || options.version) {
        const std::string text = options.help
                                     ? helpText(options.command)
                                     : std::string("tessarn-cli ") + TESSARN_VERSION + "\n";
        if (!writeAll(STDOUT_FILENO, text))
            return fail(
                tessarn::i18n::arg(tessarn::i18n::tr("cli", "cannot write to standard output: %1"),
                                   {std::strerror(errno)}));
        return kExitOk;
    }
    installSignalHandlers();
    try {
        return run(options, contactsOf(options));
    } catch (...) {
        return report(std::current_exception(), options.command);
    }
}
