// tessarn-cli: the window's key generation, message crypter and contacts from
// a terminal or a script.
#include "app/private_memory.h"
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

using namespace tessarn::cli;

int fail(const std::string& text) {
    writeAll(STDERR_FILENO, "tessarn-cli: " + text + "\n");
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    tessarn::app::keepMemoryPrivate();
    Options options;
    try {
        options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        writeAll(STDERR_FILENO, std::string("tessarn-cli: ") + e.what() + "\n");
        return kExitUsage;
    }
    // Output that did not arrive (a full disk, a closed pipe) is a failure
    // here as for every other command.
    std::signal(SIGPIPE, SIG_IGN);
    if (options.help || options.version) {
        const std::string text = options.help
                                     ? helpText(options.command)
                                     : std::string("tessarn-cli ") + TESSARN_VERSION + "\n";
        if (!writeAll(STDOUT_FILENO, text))
            return fail(std::string("cannot write to standard output: ") + std::strerror(errno));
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
