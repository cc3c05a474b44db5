// What the big-message benchmarks measure about a process: its own peak
// memory (reset just before an operation) and a child's exit status, peak
// and time, the child run with standard input and output on given files and
// started from a small process, so that its peak is its own.
#pragma once

#include "crypto/files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tessarn::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// A "VmRSS:"-style field of /proc/self/status in KiB, or -1.
inline long statusKib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

/// Resets VmHWM to the present resident size, so a peak read later is the
/// operation's own.
inline bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

struct ChildResult {
    int status = -1;
    long peakKib = 0;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time, its waited-for children included
};

namespace detail {

using tessarn::crypto::writeAll;

// Reads exactly size bytes; false at an early end or a failure.
inline bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = tessarn::crypto::readSome(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A request: its number of strings, then each as its length and its bytes.
inline bool writeStrings(int fd, const std::vector<std::string>& strings) {
    const std::uint64_t count = strings.size();
    if (!writeAll(fd, &count, sizeof count)) return false;
    for (const std::string& s : strings) {
        const std::uint64_t size = s.size();
        if (!writeAll(fd, &size, sizeof size) || !writeAll(fd, s.data(), s.size())) return false;
    }
    return true;
}

inline bool readStrings(int fd, std::vector<std::string>& strings) {
    std::uint64_t count = 0;
    if (!readAll(fd, &count, sizeof count)) return false;
    strings.assign(count, std::string());
    for (std::string& s : strings) {
        std::uint64_t size = 0;
        if (!readAll(fd, &size, sizeof size)) return false;
        s.resize(size);
        if (!readAll(fd, s.data(), s.size())) return false;
    }
    return true;
}

// Forks and execs a program with standard input and output on the given
// files (or inherited), and waits for it.
inline ChildResult forkAndWait(const std::vector<std::string>& args, const std::string& in,
                               const std::string& out) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ChildResult r;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
        // Between fork and exec: system calls only.
        if (!in.empty()) {
            const int fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::dup2(fd, 0) < 0) ::_exit(127);
        }
        if (!out.empty()) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(127);
        }
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    int wstatus = 0;
    rusage usage{};
    if (::wait4(pid, &wstatus, 0, &usage) != pid) return r;
    r.seconds = secondsSince(start);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.peakKib = usage.ru_maxrss;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    r.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return r;
}

}  // namespace detail

/// Starts the benchmark's children from a small process of its own. The
/// kernel counts into a child's ru_maxrss the resident size of the memory
/// it was started from (posix_spawn runs the child in the parent's memory
/// until the exec, fork copies it), so a child of the benchmark itself
/// would report the benchmark's peak. The launcher is this program executed
/// again at its start (`--launcher R W`), a fresh and small process: it
/// forks and execs each child, waits for it and sends back its exit status,
/// its ru_maxrss and its time.
class ChildLauncher {
public:
    static constexpr const char* kOption = "--launcher";

    /// Starts the launcher; to be called while this process is still small.
    explicit ChildLauncher(const std::string& self) {
        int requests[2], replies[2];
        if (::pipe2(requests, O_CLOEXEC) != 0) return;
        if (::pipe2(replies, O_CLOEXEC) != 0) {
            ::close(requests[0]);
            ::close(requests[1]);
            return;
        }
        // The launcher's ends stay open across its exec, and only they.
        ::fcntl(requests[0], F_SETFD, 0);
        ::fcntl(replies[1], F_SETFD, 0);
        const std::string r = std::to_string(requests[0]), w = std::to_string(replies[1]);
        char* argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(kOption),
                        const_cast<char*>(r.c_str()), const_cast<char*>(w.c_str()), nullptr};
        const bool started =
            ::posix_spawn(&m_pid, self.c_str(), nullptr, nullptr, argv, environ) == 0;
        ::close(requests[0]);
        ::close(replies[1]);
        m_requests = requests[1];
        m_replies = replies[0];
        if (!started) m_pid = -1;
    }
    ~ChildLauncher() {
        // The end of its requests ends the launcher.
        if (m_requests >= 0) ::close(m_requests);
        if (m_replies >= 0) ::close(m_replies);
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    }
    ChildLauncher(const ChildLauncher&) = delete;
    ChildLauncher& operator=(const ChildLauncher&) = delete;

    /// Runs a program with standard input and output on the given files (or
    /// inherited), and returns its exit status, its peak from wait4() and
    /// its time; status -1 when it could not run.
    ChildResult run(const std::vector<std::string>& args, const std::string& in,
                    const std::string& out) const {
        std::vector<std::string> request = {in, out};
        request.insert(request.end(), args.begin(), args.end());
        ChildResult r;
        if (m_pid <= 0 || !detail::writeStrings(m_requests, request) ||
            !detail::readAll(m_replies, &r, sizeof r))
            return ChildResult{};
        return r;
    }

    /// The launcher's side, what main returns for `--launcher R W`: reads
    /// requests on R and answers each on W, until the requests end.
    static int serve(int argc, char** argv) {
        if (argc != 4) return 2;
        const int requests = std::atoi(argv[2]), replies = std::atoi(argv[3]);
        // Its children do not inherit them.
        ::fcntl(requests, F_SETFD, FD_CLOEXEC);
        ::fcntl(replies, F_SETFD, FD_CLOEXEC);
        std::vector<std::string> request;
        while (detail::readStrings(requests, request)) {
            if (request.size() < 3) return 2;
            const ChildResult r =
                detail::forkAndWait(std::vector<std::string>(request.begin() + 2, request.end()),
                                    request[0], request[1]);
            if (!detail::writeAll(replies, &r, sizeof r)) return 2;
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    int m_requests = -1;
    int m_replies = -1;
};

}  // namespace tessarn::bench
