/*
 * Starts the interpreter as a child process, then asks every 10 milliseconds whether it has ended,
 * until the deadline. The caller's thread is blocked for that time. The exit status is not looked
 * at: true means only that the child ended in time.
 */
#include "app/shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace tessarn::app {

bool runShellCommand(const std::string& command, std::chrono::milliseconds timeout) {
    const char* shellVar = std::getenv("SHELL");
    const std::string shell = shellVar && *shellVar ? shellVar : "sh";
    // The command is a fixed text of the program, passed as one argument.
    std::vector<char*> argv = {const_cast<char*>(shell.c_str()), const_cast<char*>("-c"),
                               const_cast<char*>(command.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The interpreter's own output is not the window's: it goes nowhere.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // A bare name such as "sh" is looked up in the search path; a name with a slash is used as the
    // path it is.
    const int rc = shell.find('/') == std::string::npos
                       ? posix_spawnp(&pid, shell.c_str(), &actions, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, shell.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return r == pid;
        // The child is asked about before the clock is read, so one that has just ended is not
        // killed. After a kill it is still waited for, or it would remain as a zombie.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace tessarn::app
