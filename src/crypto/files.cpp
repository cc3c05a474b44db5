#include "crypto/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <random>
#include <string>

namespace tessarn::crypto {

std::string fileFailureText(i18n::Text action, const std::filesystem::path& path,
                            std::string_view reason) {
    return i18n::arg(i18n::tr(action), {path.string(), reason});
}

void fileFailure(i18n::Text action, const std::filesystem::path& path, int error) {
    throw EFileError(fileFailureText(action, path, std::strerror(error)));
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
[[noreturn]] void notRegularFile(i18n::Text action, const std::filesystem::path& path,
                                 mode_t mode) {
    if (S_ISDIR(mode)) fileFailure(action, path, EISDIR);
    throw EFileError(fileFailureText(action, path, i18n::tr(kNotRegularFile)));
}

// ".NAME.<n>.tmp" beside NAME, n a random 64-bit number in decimal; a wipe
// file is ".NAME.<n>.wipe" with n below 10^19, so both names are equally long
// at most.
constexpr std::size_t kMostTemporaryDigits = 20;
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kWipeSuffix = ".wipe";
constexpr std::size_t kMostWipeDigits =
    kMostTemporaryDigits - (kWipeSuffix.size() - kTemporarySuffix.size());
constexpr std::uint64_t kWipeNumbers = 10000000000000000000u;  // 10^19
static_assert(kMostWipeDigits == 19);

// Built by appending: GCC 12 at -O3 warns (-Wrestrict, wrongly) about the
// insertion at the front that "." + name compiles to.
std::string temporaryPrefix(const std::filesystem::path& path) {
    std::string prefix = ".";
    prefix += path.filename().string();
    prefix += '.';
    return prefix;
}

std::uint64_t randomNumber() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return rng();
}

std::filesystem::path temporaryName(const std::filesystem::path& path) {
    return path.parent_path() /
           (temporaryPrefix(path) + std::to_string(randomNumber()) + std::string(kTemporarySuffix));
}

std::filesystem::path wipeName(const std::filesystem::path& path) {
    return path.parent_path() /
           (temporaryPrefix(path) + std::to_string(randomNumber() % kWipeNumbers) +
            std::string(kWipeSuffix));
}

bool isNumberedName(const std::string& name, const std::string& prefix, std::string_view suffix,
                    std::size_t mostDigits) {
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), std::string::npos, suffix) != 0)
        return false;
    const std::size_t digits = name.size() - prefix.size() - suffix.size();
    if (digits > mostDigits) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + digits; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    return isNumberedName(name, prefix, kTemporarySuffix, kMostTemporaryDigits);
}

// ".NAME.<n>.wipe" of any NAME.
bool isWipeFile(const std::string& name) {
    if (name.size() < 2 || name[0] != '.' || !name.ends_with(kWipeSuffix)) return false;
    const std::string stem = name.substr(0, name.size() - kWipeSuffix.size());
    const std::size_t dot = stem.rfind('.');
    return dot != std::string::npos && dot > 1 &&
           isNumberedName(name, stem.substr(0, dot + 1), kWipeSuffix, kMostWipeDigits);
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// Writes over exactly a file's length from its start (zeros when bytes is
// empty), repeating the bytes as needed, and flushes it. Never more: a pass
// that grew the file would need free space that a full disk lacks.
bool overwriteWhole(int fd, const crypto::Bytes& bytes, std::uintmax_t length) {
    static const crypto::Bytes zeros(65536, 0);
    const crypto::Bytes& with = bytes.empty() ? zeros : bytes;
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    errno = 0;
    for (std::uintmax_t written = 0; written < length;) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uintmax_t>(with.size(), length - written));
        if (!writeAll(fd, with.data(), n)) return false;
        written += n;
    }
    return ::fsync(fd) == 0;
}

// Written over once and deleted: a file whose contents must not outlive its
// name (what a wipe took and could not finish). A file with other links
// keeps its bytes, which belong to those too.
void overwriteOnceAndUnlink(int dir, const char* name) {
    Fd out(::openat(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (out.valid() && ::fstat(out.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        static_cast<void>(overwriteWhole(out.get(), {}, static_cast<std::uintmax_t>(st.st_size)));
    ::unlinkat(dir, name, 0);
}

// A temporary or wipe file whose save or wipe is still running is locked by
// it; one that nobody locks was left by one that died (the lock ends with its
// process). A wipe file still holds what its wipe had not yet overwritten:
// it is written over once before it goes.
bool removeIfAbandoned(int dir, const char* name, bool overwriteFirst) {
    Fd fd(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held {};
    if (fd.get() < 0 || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // Still the same file under that name (not renamed away meanwhile).
    struct stat now {};
    if (::fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, held)) return false;
    if (overwriteFirst) {
        overwriteOnceAndUnlink(dir, name);
        return true;
    }
    return ::unlinkat(dir, name, 0) == 0;
}

// How often a save takes a new temporary name when a clean-up of another
// save took its new file away before it could lock it.
constexpr int kMostCreateAttempts = 16;

// The temporary file, created and locked. Between the exclusive create and
// the lock, another save's clean-up may find the file unlocked and remove
// it; the save then starts again under a new name rather than failing.
Fd createLockedTemporary(const std::filesystem::path& path, std::filesystem::path& tmp,
                         SaveObserver* observer) {
    for (int attempt = 1;; ++attempt) {
        tmp = temporaryName(path);
        Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.get() < 0) fileFailure(kCreateFileFailed, path, errno);
        if (observer) observer->reached(SaveStep::Created);
        struct stat held {
        }, named{};
        const bool locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        const int lockError = errno;
        if (locked && ::fstat(fd.get(), &held) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
            sameFile(held, named)) {
            if (observer) observer->reached(SaveStep::Locked);
            return fd;
        }
        // Taken by a clean-up: that clean-up removes it (or has done so).
        if (attempt == kMostCreateAttempts)
            fileFailure(kCreateFileFailed, path, locked ? ENOENT : lockError);
    }
}

}  // namespace

void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes) {
    ReplacingFile file(path);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

ReplacingFile::ReplacingFile(std::filesystem::path path, SaveObserver* observer)
    : m_path(std::move(path)) {
    ignoreFileSizeSignal();
    removeStaleTemporaries(m_path);
    m_fd = createLockedTemporary(m_path, m_tmp, observer);
}

ReplacingFile::~ReplacingFile() {
    if (m_committed || !m_fd.valid()) return;
    ::unlink(m_tmp.c_str());
    syncFolder(m_path.parent_path());
}

void ReplacingFile::fail(i18n::Text action, int error) {
    ::unlink(m_tmp.c_str());
    syncFolder(m_path.parent_path());
    m_fd = Fd();
    fileFailure(action, m_path, error);
}

void ReplacingFile::write(const void* data, std::size_t size) {
    if (!m_fd.valid()) fileFailure(kWriteFileFailed, m_path, EBADF);
    errno = 0;
    if (!writeAll(m_fd.get(), data, size)) fail(kWriteFileFailed, errno ? errno : EIO);
}

void ReplacingFile::commit() {
    if (!m_fd.valid()) fileFailure(kWriteFileFailed, m_path, EBADF);
    errno = 0;
    if (::fsync(m_fd.get()) != 0) fail(kWriteFileFailed, errno ? errno : EIO);
    if (::rename(m_tmp.c_str(), m_path.c_str()) != 0) fail(kCreateFileFailed, errno);
    m_committed = true;
    syncFolder(m_path.parent_path());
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

namespace {

// What a wipe meets at the name when it cannot open the file: nothing there
// (in a folder that exists), or a folder problem that a write would meet too.
// A folder that is not there at all holds nothing to wipe; a link by its
// name that leads nowhere, or a file there, is a fault.
void checkFolderOf(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    const char* name = folder.empty() ? "." : folder.c_str();
    struct stat st {};
    if (::stat(name, &st) != 0) {
        const int error = errno;
        if (error == ENOENT && ::lstat(name, &st) != 0 && errno == ENOENT) return;
        fileFailure(kCreateFileFailed, path, error);
    }
    if (!S_ISDIR(st.st_mode)) fileFailure(kCreateFileFailed, path, ENOTDIR);
}

// Renames from to to unless to exists; false when it does (or the rename
// fails otherwise). A file system without RENAME_NOREPLACE gets a link and
// an unlink, which refuse an existing name the same way.
bool putBack(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

// How often a wipe looks at its name again when the file there was replaced
// or went while it took it.
constexpr int kMostTakeAttempts = 16;

}  // namespace

std::optional<WipeFile> WipeFile::take(const std::filesystem::path& path, WipeObserver* observer) {
    ignoreFileSizeSignal();
    removeStaleTemporaries(path);
    for (int attempt = 0; attempt < kMostTakeAttempts; ++attempt) {
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0) {
            if (errno != ENOENT) fileFailure(kCreateFileFailed, path, errno);
            checkFolderOf(path);
            return std::nullopt;
        }
        if (S_ISDIR(named.st_mode)) fileFailure(kWriteFileFailed, path, EISDIR);
        WipeFile w;
        w.m_path = path;
        w.m_wipePath = wipeName(path);
        // The link itself goes; what it points to is left alone.
        if (S_ISLNK(named.st_mode)) {
            w.takeFromName(named, Kind::NameOnly, observer);
            return w;
        }
        w.m_fd =
            Fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (w.m_fd.valid()) {
            w.takeOpened(observer);
            return w;
        }
        if (errno == ENOENT || errno == ELOOP) continue;  // replaced meanwhile: look again
        // A file of one's own that one may not even read is made readable
        // and writable, as the owner may; another user's file stays as it is
        // and only its name goes. Any other failure (too many open files,
        // no memory, an I/O error) leaves everything where it is.
        if (errno != EACCES) fileFailure(kOpenFileFailed, path, errno);
        if (named.st_uid != ::geteuid()) {
            w.takeFromName(named, Kind::NotWritable, observer);
            return w;
        }
        if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0)
            fileFailure(kOpenFileFailed, path, errno);
    }
    fileFailure(kDeleteFileFailed, path, EAGAIN);
}

void WipeFile::takeOpened(WipeObserver* observer) {
    if (observer) observer->reached(WipeStep::Opened);
    // Locked before anything else, so the lock goes with the file: a
    // clean-up of stale wipe files never takes it, a reader waits, and of
    // two wipes of one name the second waits here for the first.
    while (::flock(m_fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) fileFailure(kOpenFileFailed, m_path, errno);
    if (observer) observer->reached(WipeStep::Locked);
    struct stat held {};
    if (::fstat(m_fd.get(), &held) != 0) fileFailure(kOpenFileFailed, m_path, errno);
    // While this wipe waited, another took the file, or a newer save put a
    // new file at the name: neither is this wipe's to touch.
    if (!stillNamedBy(m_fd, m_path)) return leave();
    m_oldSize = static_cast<std::uintmax_t>(held.st_size);
    if (!S_ISREG(held.st_mode) || held.st_nlink != 1)
        return takeFromName(held, Kind::NameOnly, observer);
    openForWriting(held);
    if (!m_writeFd.valid() && errno == EACCES && held.st_uid != ::geteuid())
        return takeFromName(held, Kind::NotWritable, observer);
    if (!m_writeFd.valid()) fileFailure(kWriteFileFailed, m_path, errno);
    takeFromName(held, Kind::Overwritable, observer);
}

void WipeFile::openForWriting(const struct stat& held) {
    auto open = [&] {
        m_writeFd =
            Fd(::open(m_path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat written {};
        if (m_writeFd.valid() &&
            (::fstat(m_writeFd.get(), &written) != 0 || !sameFile(written, held))) {
            m_writeFd = Fd();
            errno = ESTALE;  // the name holds another file by now
        }
    };
    open();
    // A read-only file of one's own: its owner may make it writable.
    if (!m_writeFd.valid() && errno == EACCES && held.st_uid == ::geteuid()) {
        if (::fchmod(m_fd.get(), S_IRUSR | S_IWUSR) != 0) return;
        open();
    }
}

void WipeFile::takeFromName(const struct stat& expected, Kind kind, WipeObserver* observer) {
    if (!renameAway(expected)) return leave();
    m_kind = kind;
    if (observer) observer->reached(WipeStep::TakenFromName);
}

void WipeFile::leave() noexcept {
    m_kind = Kind::Superseded;
    m_writeFd = Fd();
    m_fd = Fd();
}

bool WipeFile::renameAway(const struct stat& expected) {
    if (::rename(m_path.c_str(), m_wipePath.c_str()) != 0) {
        if (errno == ENOENT) return false;  // gone meanwhile
        fileFailure(kDeleteFileFailed, m_path, errno);
    }
    struct stat moved {};
    if (::lstat(m_wipePath.c_str(), &moved) == 0 && sameFile(moved, expected)) return true;
    // A save put a newer file at the name between the look and the rename:
    // it goes back to its name. When a still newer one holds the name by
    // then, the file moved here was replaced anyway, and it goes written over.
    if (!putBack(m_wipePath, m_path)) {
        Fd dir(::open(m_path.parent_path().empty() ? "." : m_path.parent_path().c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid()) overwriteOnceAndUnlink(dir.get(), m_wipePath.filename().c_str());
    }
    syncFolder(m_path.parent_path());
    return false;
}

void WipeFile::overwrite(const crypto::Bytes& bytes) {
    if (m_kind != Kind::Overwritable)
        throw EFileError(fileFailureText(kWriteFileFailed, m_path,
                                         i18n::tr("crypto", "It cannot be overwritten")));
    if (bytes.empty()) return;
    if (!overwriteWhole(m_writeFd.get(), bytes, m_oldSize))
        fileFailure(kWriteFileFailed, m_path, errno ? errno : EIO);
}

void WipeFile::remove() {
    if (m_kind == Kind::Superseded) return;
    if (::unlink(m_wipePath.c_str()) != 0) fileFailure(kDeleteFileFailed, m_path, errno);
    m_writeFd = Fd();
    m_fd = Fd();
    syncFolder(m_path.parent_path());
}

namespace {

// Walks the folder's entries; visit returns true for one it removed, and the
// folder is flushed when any went.
template <class Visit>
void removeEntries(const std::filesystem::path& folder, Visit&& visit) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    bool removed = false;
    while (const dirent* e = ::readdir(dir))
        if (visit(::dirfd(dir), std::string(e->d_name))) removed = true;
    ::closedir(dir);
    if (removed) syncFolder(folder);
}

// NAME of ".NAME.<n>.wipe".
std::string wipedName(const std::string& wipeFile) {
    const std::string stem = wipeFile.substr(1, wipeFile.size() - 1 - kWipeSuffix.size());
    return stem.substr(0, stem.rfind('.'));
}

}  // namespace

std::vector<std::string> finishAbandonedWipes(const std::filesystem::path& folder) {
    std::vector<std::string> finished;
    removeEntries(folder, [&](int dir, const std::string& name) {
        if (!isWipeFile(name) || !removeIfAbandoned(dir, name.c_str(), true)) return false;
        finished.push_back(wipedName(name));
        return true;
    });
    return finished;
}

void removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    removeEntries(path.parent_path(), [&](int dir, const std::string& name) {
        const bool wipe = isWipeFile(name);
        return (wipe || isTemporaryOf(name, prefix)) && removeIfAbandoned(dir, name.c_str(), wipe);
    });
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
    if (!fd.valid()) fileFailure(kOpenFileFailed, path, errno);
    return readWholeOpenFile(fd, path, maxSize);
}

crypto::Bytes readWholeOpenFile(const Fd& fd, const std::filesystem::path& path,
                                std::uintmax_t maxSize) {
    struct stat st {};
    if (!statusOf(fd, st)) fileFailure(kOpenFileFailed, path, errno);
    if (!S_ISREG(st.st_mode)) notRegularFile(kOpenFileFailed, path, st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize)
        fileFailure(kReadFileFailed, path, EFBIG);
    crypto::Bytes out;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = readSome(fd.get(), buffer, sizeof buffer);
        if (n < 0) fileFailure(kReadFileFailed, path, errno);
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxSize)
            fileFailure(kReadFileFailed, path, EFBIG);
        crypto::appendBytes(out, buffer, static_cast<std::size_t>(n));
    }
    crypto::wipe(buffer);
    return out;
}

bool stillNamedBy(const Fd& fd, const std::filesystem::path& path) noexcept {
    struct stat held {
    }, named{};
    return ::fstat(fd.get(), &held) == 0 && held.st_nlink > 0 &&
           ::lstat(path.c_str(), &named) == 0 && sameFile(held, named);
}

}  // namespace tessarn::crypto
