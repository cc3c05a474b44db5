// tessarn-cli: the window's key generation, message crypter and contacts from
// a terminal or a script.
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tessarn::cli;

// Passwords, keys and plain messages live in this process's memory: no core
// file may carry them to disk, and no other process of the user may attach.
void keepMemoryPrivate() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

int fail(const std::string& text) {
    writeAll(STDERR_FILENO, "tessarn-cli: " + text + "\n");
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    keepMemoryPrivate();
    Options options;
    try {
        options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        writeAll(STDERR_FILENO, std::string("tessarn-cli: ") + e.what() + "\n");
        return kExitUsage;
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
    } catch (const WindowFailure& e) {
        // The window's own message texts, as its message boxes show them.
        writeAll(STDERR_FILENO, e.what());
        return kExitFailed;
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("unexpected failure");
    }
}
