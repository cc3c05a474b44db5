#include "cli/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace tessarn::cli {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// No secret is anywhere near this long; a longer line is a wrong file.
constexpr std::size_t kMaxSecretLine = 1024 * 1024;

// Shared with the signal handler: only lock-free scalars and a termios record
// that is written before the descriptor that makes it valid.
volatile std::sig_atomic_t g_hiddenFd = -1;
termios g_visibleTermios;
termios g_hiddenTermios;
volatile std::sig_atomic_t g_working = 0;
volatile std::sig_atomic_t g_cancel = 0;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

void onSignal(int sig);

void handle(int sig) {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void defaultAction(int sig) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void onSignal(int sig) {
    const int savedErrno = errno;
    const int fd = g_hiddenFd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &g_visibleTermios);
    if (sig == SIGTSTP) {
        // Stop with the echo back on; hide the input again when continued.
        defaultAction(SIGTSTP);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGTSTP);
        sigprocmask(SIG_BLOCK, &set, nullptr);
        handle(SIGTSTP);
        if (fd >= 0) tcsetattr(fd, TCSANOW, &g_hiddenTermios);
        errno = savedErrno;
        return;
    }
    if (sig != SIGQUIT && g_working && !g_cancel) {
        // The work stops at its next check and reports "Operation cancelled.";
        // a second signal ends the process at once.
        g_cancel = 1;
        errno = savedErrno;
        return;
    }
    // The signal is blocked while its handler runs: it is delivered again,
    // with the default action, as soon as the handler returns.
    defaultAction(sig);
    raise(sig);
    errno = savedErrno;
}

// While it lives, what is typed on the terminal is not shown.
class HiddenInput {
public:
    explicit HiddenInput(int fd) : m_fd(fd) {
        if (tcgetattr(fd, &g_visibleTermios) != 0) {
            m_fd = -1;
            return;
        }
        g_hiddenTermios = g_visibleTermios;
        g_hiddenTermios.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
        g_hiddenFd = fd;
        tcsetattr(fd, TCSAFLUSH, &g_hiddenTermios);
    }
    ~HiddenInput() {
        if (m_fd < 0) return;
        tcsetattr(m_fd, TCSANOW, &g_visibleTermios);
        g_hiddenFd = -1;
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    int m_fd;
};

std::string promptOf(Secret s) {
    std::string label = secretLabel(s);
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label + ": ";
}

}  // namespace

InputStream::InputStream(int fd, std::string name)
    : m_fd(fd), m_name(std::move(name)), m_buffer(kBufferSize) {}

bool InputStream::fill() {
    if (m_eof) return false;
    m_begin = m_end = 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n > 0) {
            m_end = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            m_eof = true;
            return false;
        }
        if (errno != EINTR) throw Failure("cannot read " + m_name + ": " + std::strerror(errno));
    }
}

bool InputStream::readLine(crypto::SecureString& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (m_begin == m_end && !fill()) break;
        any = true;
        const char* data = reinterpret_cast<const char*>(m_buffer.data());
        const void* nl = std::memchr(data + m_begin, '\n', m_end - m_begin);
        const std::size_t stop =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : m_end;
        line.append(data + m_begin, data + stop);
        m_begin = nl ? stop + 1 : stop;
        if (line.size() > kMaxSecretLine) throw Failure("a line of " + m_name + " is too long");
        if (nl) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

void InputStream::readRest(crypto::SecureString& out, std::size_t maxSize) {
    for (;;) {
        if (m_begin == m_end && !fill()) return;
        const char* data = reinterpret_cast<const char*>(m_buffer.data());
        if (out.size() + (m_end - m_begin) > maxSize)
            throw Failure(m_name + " holds more than " + std::to_string(maxSize >> 20) + " MiB");
        out.append(data + m_begin, data + m_end);
        m_begin = m_end;
    }
}

SecretsFile::SecretsFile(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)),
      m_stream(m_fd, "the secrets file '" + path + "'") {
    if (m_fd < 0)
        throw Failure("cannot open the secrets file '" + path + "': " + std::strerror(errno));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        throw Failure("'" + path + "' is no secrets file");
    }
    if (st.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        ::close(m_fd);
        throw Failure("the secrets file '" + path +
                      "' can be read or written by group or others (mode " + mode +
                      "); allow its owner only (chmod 600)");
    }
}

SecretsFile::~SecretsFile() {
    ::close(m_fd);
}

void readFile(const std::string& path, crypto::SecureString& out, std::size_t maxSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw Failure("cannot open '" + path + "': " + std::strerror(errno));
    try {
        InputStream in(fd, "'" + path + "'");
        in.readRest(out, maxSize);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

std::vector<crypto::SecureString> readSecrets(const std::vector<Secret>& wanted, InputStream& in,
                                              bool prompt) {
    std::vector<crypto::SecureString> values(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        bool got;
        if (prompt) {
            HiddenInput hidden(in.fd());
            writeAll(STDERR_FILENO, promptOf(wanted[i]));
            got = in.readLine(values[i]);
            writeAll(STDERR_FILENO, "\n");
        } else {
            got = in.readLine(values[i]);
        }
        if (!got)
            throw Failure(prompt ? "no " + secretLabel(wanted[i]) + " given"
                                 : "missing line " + std::to_string(i + 1) + " (" +
                                       secretLabel(wanted[i]) + ") in " + in.name());
    }
    return values;
}

void installSignalHandlers() {
    for (int sig : kHandledSignals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        // A signal the caller chose to ignore (nohup, no job control) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        handle(sig);
    }
    // A closed pipe on standard output shows up as a failed write instead.
    std::signal(SIGPIPE, SIG_IGN);
}

void setWorking(bool working) noexcept {
    g_working = working ? 1 : 0;
}
bool cancelRequested() noexcept {
    return g_cancel != 0;
}

bool writeAll(int fd, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool isTerminal(int fd) noexcept {
    return ::isatty(fd) == 1;
}

}  // namespace tessarn::cli
