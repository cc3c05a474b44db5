// Runs the built tessarn-cli as a child process: through pipes (as a script
// does) or on a pseudo-terminal (as a person at a terminal does).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace cli_test {

/// Every command line that has a help of its own: the program's and each
/// command's.
inline const std::vector<std::vector<std::string>> kEveryHelp = {{},
                                                                 {"keygen"},
                                                                 {"encrypt"},
                                                                 {"decrypt"},
                                                                 {"buddy", "list"},
                                                                 {"buddy", "add"},
                                                                 {"buddy", "show"},
                                                                 {"buddy", "wipe"}};

// Runs the program at the path TESSARN_CLI in a forked child and hands back its exit status with
// what it printed. Each runner forks, connects the child's standard streams and lets execCli
// replace the child, while the parent collects output until the stream ends or a wait times out,
// then reaps the child. exitStatusOf turns the wait status into one number, so an ordinary exit
// and a death by signal compare alike. A runner that cannot make its pipes or fork throws instead
// of returning a result.
inline const char* cliPath() {
    return TESSARN_CLI;
}

/// The home folder of every child: an empty folder of the test program's own,
/// made before main() and removed at its end, so that no test reaches the
/// user's own data folder (the contacts of a start without "profiles").
class SandboxHome {
public:
    SandboxHome() {
        std::string pattern = "/tmp/tessarn-cli-home-XXXXXX";
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~SandboxHome() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    SandboxHome(const SandboxHome&) = delete;
    SandboxHome& operator=(const SandboxHome&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
inline const SandboxHome kSandboxHome;

/// Variables set for a child (an empty value unsets it), after HOME is the
/// sandbox and XDG_DATA_HOME and the locale's variables are unset.
using Environment = std::vector<std::pair<std::string, std::string>>;

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// A child killed by SIGKILL (9) gives 137, as a shell reports it; a wait status that is neither an
// exit nor a signal gives -1.
inline int exitStatusOf(int wstatus) {
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

/// `program` is looked up in PATH when it holds no '/'.
[[noreturn]] inline void execProgram(const std::string& program,
                                     const std::vector<std::string>& args, const std::string& cwd,
                                     const Environment& env = {}) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (kSandboxHome.path().empty()) ::_exit(126);
    ::setenv("HOME", kSandboxHome.path().c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    // The texts the tests compare are the English sources, whatever locale
    // the suite runs in; a test asks for a language by setting these.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    for (const auto& [name, value] : env) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
}

[[noreturn]] inline void execCli(const std::vector<std::string>& args, const std::string& cwd,
                                 const Environment& env = {}) {
    execProgram(cliPath(), args, cwd, env);
}

/// Standard input, output and error are pipes; `input` is written and closed.
/// A non-zero `addressSpace` limits the program's memory (bytes), as `ulimit
/// -v` does.
inline Result runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {}, const std::string& cwd = {},
                         const Environment& env = {}, std::size_t addressSpace = 0) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        execProgram(program, args, cwd, env);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);
    Result r;
    std::size_t written = 0;
    int inFd = in[1];
    // A child that writes while it reads must not wait for a parent blocked
    // in a long write: each write takes what the pipe takes.
    ::fcntl(inFd, F_SETFL, ::fcntl(inFd, F_GETFL) | O_NONBLOCK);
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {out[0], POLLIN, 0};
        if (errOpen) fds[n++] = {err[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (::poll(fds, static_cast<nfds_t>(n), 60000) <= 0) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                const ssize_t w = ::write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                if ((w < 0 && errno != EAGAIN) || written == input.size()) {
                    ::close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buf[65536];
            const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            const bool isOut = fds[i].fd == out[0];
            if (got > 0) {
                (isOut ? r.out : r.err).append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                (isOut ? outOpen : errOpen) = false;
            }
        }
    }
    if (inFd >= 0) ::close(inFd);
    ::close(out[0]);
    ::close(err[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = exitStatusOf(wstatus);
    return r;
}

inline Result runCli(const std::vector<std::string>& args, const std::string& input = {},
                     const std::string& cwd = {}, const Environment& env = {},
                     std::size_t addressSpace = 0) {
    return runProgram(cliPath(), args, input, cwd, env, addressSpace);
}

/// Standard input and output are files (an empty name: /dev/null), standard
/// error a pipe: for inputs and outputs too big to hold in the test. A
/// non-zero `addressSpace` limits the program's memory as in runProgram.
inline Result runCliOnFiles(const std::vector<std::string>& args, const std::string& inFile,
                            const std::string& outFile, const std::string& cwd = {},
                            std::size_t addressSpace = 0) {
    int err[2];
    if (::pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const int in = ::open(inFile.empty() ? "/dev/null" : inFile.c_str(), O_RDONLY);
        const int out = ::open(outFile.empty() ? "/dev/null" : outFile.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err[1], 2);
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
        }
        execCli(args, cwd);
    }
    ::close(err[1]);
    Result r;
    char buf[4096];
    for (;;) {
        const ssize_t got = ::read(err[0], buf, sizeof buf);
        if (got > 0) {
            r.err.append(buf, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(err[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = exitStatusOf(wstatus);
    return r;
}

struct TerminalResult {
    int status = -1;
    std::string transcript;  // everything the terminal showed
    bool allPromptsSeen = true;
};

/// All three standard streams on one pseudo-terminal. For each step, waits
/// until the transcript holds `expect` (after what was already matched) and
/// then types `send`.
inline TerminalResult runCliOnTerminal(
    const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& steps, const std::string& cwd = {}) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) execCli(args, cwd);
    TerminalResult r;
    // End of the last match: two steps that expect the same prompt need two appearances of it.
    std::size_t matchedUpTo = 0;
    bool timedOut = false;
    // Returns false once the terminal can no longer be read. A timeout returns true and sets
    // timedOut, so a quiet child still counts as open.
    auto readFor = [&](int timeoutMs) -> bool {
        pollfd p{master, POLLIN, 0};
        timedOut = false;
        if (::poll(&p, 1, timeoutMs) <= 0) {
            timedOut = true;
            return true;
        }
        char buf[4096];
        const ssize_t got = ::read(master, buf, sizeof buf);
        if (got <= 0) return false;  // EIO once the child has gone
        r.transcript.append(buf, static_cast<std::size_t>(got));
        return true;
    };
    bool open = true;
    for (const auto& [expect, send] : steps) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::size_t at;
        while ((at = r.transcript.find(expect, matchedUpTo)) == std::string::npos && open &&
               std::chrono::steady_clock::now() < deadline)
            open = readFor(100);
        // The prompt did not come within 20 seconds, or the child has gone; the remaining steps
        // are dropped and the output so far is kept.
        if (at == std::string::npos) {
            r.allPromptsSeen = false;
            break;
        }
        matchedUpTo = at + expect.size();
        if (::write(master, send.data(), send.size()) < 0) break;
    }
    while (open && !timedOut) open = readFor(20000);
    if (open) ::kill(pid, SIGKILL);  // still waiting for input that never comes
    ::close(master);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = exitStatusOf(wstatus);
    return r;
}

}  // namespace cli_test
