#include "cli/input.h"

#include "i18n/translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace tessarn::cli {
namespace {

// A read takes several of the age format's chunks, which then go to the
// cipher straight from the buffer, and the buffer still fits a core's cache.
constexpr std::size_t kBufferSize = 256 * 1024;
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

// What the C locale's isspace() takes: blank, tab, line feed, vertical tab,
// form feed, carriage return.
bool isAsciiWhiteSpace(std::uint8_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

namespace {

// Whether any of the eight bytes of `word` is white space: a blank, or one of
// 0x09 to 0x0D (the "has zero byte" and "has byte between" tests of the bit
// twiddling folklore, both exact for whether any byte matches).
bool holdsWhiteSpace(std::uint64_t word) {
    constexpr std::uint64_t k = 0x0101010101010101u;
    const std::uint64_t blanks = word ^ (0x20 * k);
    const bool blank = ((blanks - k) & ~blanks & (0x80 * k)) != 0;
    const std::uint64_t low = word & (0x7F * k);
    const bool control = (((127 + 14) * k - low) & ~word & (low + (127 - 8) * k) & (0x80 * k)) != 0;
    return blank || control;
}

}  // namespace

// Eight bytes at a time, as cipher texts of hundreds of megabytes are scanned
// this way.
std::size_t whiteSpaceFrom(const std::uint8_t* data, std::size_t at, std::size_t end) {
    for (std::uint64_t word; end - at >= 8; at += 8) {
        std::memcpy(&word, data + at, 8);
        if (holdsWhiteSpace(word)) break;
    }
    while (at < end && !isAsciiWhiteSpace(data[at])) ++at;
    return at;
}

InputStream::InputStream(int fd, std::string name)
    : m_fd(fd), m_name(std::move(name)), m_buffer(kBufferSize) {}

bool InputStream::fill() {
    if (m_eof) return false;
    m_begin = m_end = 0;
    const ssize_t n = crypto::readSome(m_fd, m_buffer.data(), m_buffer.size());
    if (n < 0)
        throw Failure(
            i18n::arg(i18n::tr("cli", "cannot read %1: %2"), {m_name, std::strerror(errno)}));
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end = static_cast<std::size_t>(n);
    return true;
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
        if (line.size() > kMaxSecretLine)
            throw Failure(i18n::arg(i18n::tr("cli", "a line of %1 is too long"), {m_name}));
        if (nl) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An editor may start a file with a UTF-8 byte order mark, as profile
    // files may: it is no part of the first secret.
    if (m_firstLine && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    m_firstLine = false;
    return any;
}

std::string_view InputStream::peek(std::size_t size) {
    size = std::min(size, m_buffer.size());
    while (m_end - m_begin < size && !m_eof) {
        // The unread bytes move to the buffer's start, and more come behind them.
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        const ssize_t n = crypto::readSome(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0)
            throw Failure(
                i18n::arg(i18n::tr("cli", "cannot read %1: %2"), {m_name, std::strerror(errno)}));
        if (n == 0) m_eof = true;
        m_end += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
    }
    return {reinterpret_cast<const char*>(m_buffer.data()) + m_begin,
            std::min(size, m_end - m_begin)};
}

void InputStream::dropPrefix(std::string_view prefix) {
    if (peek(prefix.size()) == prefix) m_begin += prefix.size();
}

void InputStream::dropByteOrderMark() {
    dropPrefix("\xEF\xBB\xBF");
}

void InputStream::dropWhiteSpace() {
    while (m_begin < m_end || fill()) {
        while (m_begin < m_end && isAsciiWhiteSpace(m_buffer[m_begin])) ++m_begin;
        if (m_begin < m_end) return;
    }
}

bool InputStream::readPiece(const std::uint8_t*& data, std::size_t& size) {
    if (m_begin == m_end && !fill()) return false;
    data = m_buffer.data() + m_begin;
    size = m_end - m_begin;
    m_begin = m_end;
    return true;
}

SecretsFile::SecretsFile(const std::string& path)
    : m_fd(crypto::openForReading(path)),
      m_stream(m_fd.get(), i18n::arg(i18n::tr("cli", "the secrets file '%1'"), {path})) {
    if (!m_fd.valid())
        throw Failure(i18n::arg(i18n::tr("cli", "cannot open the secrets file '%1': %2"),
                                {path, std::strerror(errno)}));
    struct stat st {};
    if (!crypto::statusOf(m_fd, st) || !S_ISREG(st.st_mode))
        throw Failure(
            i18n::arg(i18n::tr("cli", "the secrets file '%1' is no regular file"), {path}));
    if (st.st_uid != ::geteuid())
        throw Failure(i18n::arg(i18n::tr("cli",
                                         "the secrets file '%1' belongs to another user (uid %2); "
                                         "use a file of your own"),
                                {path, std::to_string(st.st_uid)}));
    if (st.st_mode & 077) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        throw Failure(i18n::arg(i18n::tr("cli",
                                         "the secrets file '%1' can be read or written by group "
                                         "or others (mode %2); allow its owner only (chmod 600)"),
                                {path, mode}));
    }
    // A regular file never blocks; reads go back to the ordinary mode all the same.
    ::fcntl(m_fd.get(), F_SETFL, ::fcntl(m_fd.get(), F_GETFL) & ~O_NONBLOCK);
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
            throw Failure(
                prompt ? i18n::arg(i18n::tr("cli", "no %1 given"), {secretLabel(wanted[i])})
                       : i18n::arg(i18n::tr("cli", "missing line %1 (%2) in %3"),
                                   {std::to_string(i + 1), secretLabel(wanted[i]), in.name()}));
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

bool isTerminal(int fd) noexcept {
    return ::isatty(fd) == 1;
}

}  // namespace tessarn::cli
