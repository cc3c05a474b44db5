#include "crypto/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>
#include <string>

namespace tessarn::crypto {

void fileFailure(const char* what, const std::filesystem::path& path, int error) {
    throw EFileError(std::string(what) + " \"" + path.string() + "\". " + std::strerror(error));
}

Fd::~Fd() {
    if (m_fd >= 0) ::close(m_fd);
}

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

Fd openForReading(const std::filesystem::path& path) noexcept {
    return Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

Fd openStream(const std::filesystem::path& path) noexcept {
    return Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
}

bool statusOf(const Fd& fd, struct stat& st) noexcept {
    return ::fstat(fd.get(), &st) == 0;
}

ssize_t readSome(int fd, std::uint8_t* data, std::size_t size) noexcept {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool writeAll(int fd, const void* data, std::size_t size) noexcept {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) noexcept {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
}

bool makePrivateFolder(const std::filesystem::path& folder) noexcept {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    struct stat st {};
    return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ignoreFileSizeSignal() noexcept {
    struct sigaction old {};
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

// Regular files only; a folder, pipe or device in their place is refused
// rather than read (a pipe would wait for its other end).
[[noreturn]] void notRegularFile(const char* what, const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) fileFailure(what, path, EISDIR);
    throw EFileError(std::string(what) + " \"" + path.string() + "\". Not a regular file");
}

// ".NAME.<n>.tmp" beside NAME, n a random 64-bit number in decimal.
constexpr std::size_t kMostTemporaryDigits = 20;
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".";
}

std::filesystem::path temporaryName(const std::filesystem::path& path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return path.parent_path() /
           (temporaryPrefix(path) + std::to_string(rng()) + std::string(kTemporarySuffix));
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - kTemporarySuffix.size(), std::string::npos, kTemporarySuffix) !=
            0)
        return false;
    const std::size_t digits = name.size() - prefix.size() - kTemporarySuffix.size();
    if (digits > kMostTemporaryDigits) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// A temporary file whose save is still running is locked by it; one that
// nobody locks was left by a save that died (the lock ends with its process).
bool removeIfAbandoned(int dir, const char* name) {
    Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // Still the same file under that name (not renamed away meanwhile).
    struct stat now {};
    if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != held.st_ino ||
        now.st_dev != held.st_dev)
        return false;
    return ::unlinkat(dir, name, 0) == 0;
}

}  // namespace

void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes) {
    ignoreFileSizeSignal();
    removeStaleTemporaries(path);
    const auto tmp = temporaryName(path);
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) fileFailure("Cannot create file", path, errno);
    auto fail = [&](const char* what, int error) {
        ::unlink(tmp.c_str());
        syncFolder(path.parent_path());
        fileFailure(what, path, error);
    };
    // Held until the rename is done: a later save leaves this file alone.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) fail("Cannot create file", errno);
    errno = 0;
    if (!writeAll(fd.get(), bytes.data(), bytes.size()) || ::fsync(fd.get()) != 0)
        fail("Cannot write file", errno ? errno : EIO);
    if (::rename(tmp.c_str(), path.c_str()) != 0) fail("Cannot create file", errno);
    syncFolder(path.parent_path());
}

std::size_t longestReplaceableName(std::size_t nameMax) {
    // "." + name + "." + digits + ".tmp"
    const std::size_t overhead = 2 + kMostTemporaryDigits + kTemporarySuffix.size();
    return nameMax > overhead ? nameMax - overhead : 0;
}

bool deleteFileName(const std::filesystem::path& path) {
    const bool deleted = ::unlink(path.c_str()) == 0;
    removeStaleTemporaries(path);
    syncFolder(path.parent_path());
    return deleted;
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const std::string prefix = temporaryPrefix(path);
    bool removed = false;
    while (const dirent* e = ::readdir(dir))
        if (isTemporaryOf(e->d_name, prefix) && removeIfAbandoned(::dirfd(dir), e->d_name))
            removed = true;
    ::closedir(dir);
    if (removed) syncFolder(folder);
}

std::size_t fileNameLimit(const std::filesystem::path& folder) {
    std::filesystem::path at = folder.empty() ? "." : folder;
    for (;;) {
        errno = 0;
        const long limit = ::pathconf(at.c_str(), _PC_NAME_MAX);
        if (limit > 0) return static_cast<std::size_t>(limit);
        if (errno != ENOENT) break;
        std::filesystem::path up = at.parent_path();
        if (up.empty()) up = ".";
        if (up == at) break;
        at = up;
    }
    return NAME_MAX;
}

bool readableByOthers(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

crypto::Bytes readWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize) {
    Fd fd = openForReading(path);
    if (!fd.valid()) fileFailure("Cannot open file", path, errno);
    struct stat st {};
    if (!statusOf(fd, st)) fileFailure("Cannot open file", path, errno);
    if (!S_ISREG(st.st_mode)) notRegularFile("Cannot open file", path, st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize)
        fileFailure("Cannot read file", path, EFBIG);
    crypto::Bytes out;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = readSome(fd.get(), buffer, sizeof buffer);
        if (n < 0) fileFailure("Cannot read file", path, errno);
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxSize)
            fileFailure("Cannot read file", path, EFBIG);
        crypto::appendBytes(out, buffer, static_cast<std::size_t>(n));
    }
    crypto::wipe(buffer);
    return out;
}

}  // namespace tessarn::crypto
