// tessarn-cli: the window's key generation, message crypter and contacts from
// a terminal or a script.
#include "cli/commands.h"
#include "cli/input.h"
#include "cli/options.h"
#include "core/private_memory.h"

#include <unistd.h>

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
    tessarn::core::keepMemoryPrivate();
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
