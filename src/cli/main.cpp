// tessarn-cli: the window's key generation, message crypter and contacts from
// a terminal or a script.
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"
#include "core/errors.h"
#include "core/private_memory.h"

#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tessarn::cli;

// The one place where a failure becomes what the command prints and its exit
// status: a command line that cannot run, the window's own texts as its
// boxes show them, and the tool's failures with the program's name.
int report(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const UsageError& e) {
        writeAll(STDERR_FILENO, std::string("tessarn-cli: ") + e.what() + "\n");
        return kExitUsage;
    } catch (const WindowFailure& e) {
        writeAll(STDERR_FILENO, e.what());
        return kExitFailed;
    } catch (...) {
        writeAll(STDERR_FILENO, "tessarn-cli: " + tessarn::core::errorTextUtf8(failure) + "\n");
        return kExitFailed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::core::keepMemoryPrivate();
    Options options;
    try {
        options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (...) {
        return report(std::current_exception());
    }
    if (options.help) {
        writeAll(STDOUT_FILENO, helpText(options.command));
        return kExitOk;
    }
    if (options.version) {
        writeAll(STDOUT_FILENO, std::string("tessarn-cli ") + TESSARN_VERSION + "\n");
        return kExitOk;
    }
    installSignalHandlers();
    try {
        return run(options);
    } catch (...) {
        return report(std::current_exception());
    }
}
