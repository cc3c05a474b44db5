/*
 * Turns memo text into file bytes and back, and reads and writes whole files through POSIX
 * descriptors. Writing has two forms: one builds a hidden sibling file and renames it over the
 * target, the other writes over the bytes of the existing file. Failures surface as EFileError
 * carrying the path and a reason, and descriptors are closed by a small owner class when such an
 * exception unwinds.
 */
#include "app/fileio.h"

#include "crypto/codepage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace tessarn::app {
namespace {

// The error number comes in by value, so building the message cannot disturb it. ENOENT gives:
// Cannot open file "x". No such file or directory.
[[noreturn]] void fileFailure(const char* what, const std::filesystem::path& path, int error) {
    throw EFileError(std::string(what) + " \"" + path.string() + "\". " + std::strerror(error));
}

// Profiles are regular files; a folder, pipe or device in their place is
// refused rather than opened (a pipe would wait for its other end).
[[noreturn]] void notRegularFile(const char* what, const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) fileFailure(what, path, EISDIR);
    throw EFileError(std::string(what) + " \"" + path.string() + "\". Not a regular file");
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Leaves -1 behind, so the destructor does not close a descriptor the caller now closes
    // itself.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// write() may take only part of the data, so the loop moves on by what was accepted. A return of 0
// counts as failure, or the loop could spin without progress.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Flushes the folder entry, so a rename survives a crash. It is best effort: the rename has
// already happened, so a failure here is not reported. A bare file name has an empty parent path,
// hence ".".
void syncFolder(const std::filesystem::path& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// Stays in the target's folder because rename() cannot cross file systems: "dir/a.txt" becomes
// "dir/.a.txt.<number>.tmp".
std::filesystem::path temporaryName(const std::filesystem::path& path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return path.parent_path() / ("." + path.filename().string() + "." + std::to_string(rng()) + ".tmp");
}

}  // namespace

// Converts the stretches between NULs separately and puts each NUL back as a single 0 byte, so
// textToBytes never sees one.
crypto::Bytes encodeMemoText(const Text& text) {
    crypto::Bytes out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto nul = text.find(u'\0', start);
        const auto end = nul == Text::npos ? text.size() : nul;
        const auto part = crypto::textToBytes(text.substr(start, end - start));
        out.insert(out.end(), part.begin(), part.end());
        if (nul == Text::npos) break;
        out.push_back(0);
        start = nul + 1;
    }
    return out;
}

Text decodeFileText(const crypto::Bytes& bytes) {
    Text raw;
    const auto* p = bytes.data();
    const std::size_t n = bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        raw = crypto::utf8ToUtf16(std::string(reinterpret_cast<const char*>(p + 3), n - 3));
    } else if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
        const bool little = p[0] == 0xFF;
        // Pairs start after the two-byte mark; an odd last byte is dropped. FF FE 41 00 gives
        // U+0041.
        for (std::size_t i = 2; i + 1 < n; i += 2)
            raw.push_back(static_cast<char16_t>(little ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1]));
    } else {
        raw = crypto::bytesToText(bytes);
    }
    Text out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\r' || raw[i] == u'\n') {
            // CR LF is one break, so its LF is skipped; a lone CR or LF is a break too. CR CR LF
            // therefore yields two.
            if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes) {
    const auto tmp = temporaryName(path);
    // O_EXCL refuses a name already taken, and the replaced file ends up with this new file's 0600
    // mode.
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) fileFailure("Cannot create file", path, errno);
    // Data must reach the disk before the rename, or a crash could leave the name on an incomplete
    // file.
    if (!writeAll(fd.get(), bytes.data(), bytes.size()) || ::fsync(fd.get()) != 0) {
        // Saved before unlink(), which may change errno.
        const int error = errno ? errno : EIO;
        ::unlink(tmp.c_str());
        fileFailure("Cannot write file", path, error);
    }
    if (::close(fd.release()) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        fileFailure("Cannot create file", path, error);
    }
    syncFolder(path.parent_path());
}

void writeFileInPlace(const std::filesystem::path& path, const crypto::Bytes& bytes) {
    // No O_TRUNC: truncating would release the old blocks instead of writing over them. O_NOFOLLOW
    // refuses a symbolic link as the last path component.
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                 0600));
    // ENXIO: a pipe without a reader, which a blocking open would wait for.
    if (fd.get() < 0 && errno == ENXIO) notRegularFile("Cannot create file", path, S_IFIFO);
    if (fd.get() < 0) fileFailure("Cannot create file", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileFailure("Cannot write file", path, errno);
    if (!S_ISREG(st.st_mode)) notRegularFile("Cannot write file", path, st.st_mode);
    const auto oldSize = static_cast<std::size_t>(st.st_size);
    std::size_t written = 0;
    bool ok = writeAll(fd.get(), bytes.data(), bytes.size());
    written = bytes.size();
    // Repeats the bytes until the old length is covered: 4 bytes over an old 10 are written as 4,
    // 4 and 2. The file never shrinks, and empty input leaves its content alone.
    while (ok && !bytes.empty() && written < oldSize) {
        const std::size_t n = std::min(bytes.size(), oldSize - written);
        ok = writeAll(fd.get(), bytes.data(), n);
        written += n;
    }
    if (!ok || ::fsync(fd.get()) != 0) fileFailure("Cannot write file", path, errno ? errno : EIO);
}

crypto::Bytes readWholeFile(const std::filesystem::path& path, std::uintmax_t maxSize) {
    // Non-blocking: a named pipe put where a listed file was would otherwise
    // wait for a writer; only regular files pass the check below.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) fileFailure("Cannot open file", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileFailure("Cannot open file", path, errno);
    if (!S_ISREG(st.st_mode)) notRegularFile("Cannot open file", path, st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > maxSize) fileFailure("Cannot read file", path, EFBIG);
    crypto::Bytes out;
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fileFailure("Cannot read file", path, errno);
        if (n == 0) break;
        // The size check above can be outdated if the file grows meanwhile, so the limit is tested
        // again before each append.
        if (out.size() + static_cast<std::size_t>(n) > maxSize) fileFailure("Cannot read file", path, EFBIG);
        out.insert(out.end(), buffer, buffer + n);
    }
    CryptoPP::SecureWipeBuffer(buffer, sizeof buffer);
    return out;
}

}  // namespace tessarn::app
