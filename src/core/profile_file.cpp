/*
 * Moves profile bytes to and from disk and converts between file bytes and text. A read locks the
 * file it opened and then confirms that the path still names that file, starting over if it was
 * replaced. A write goes over the existing file in place, after checks made on the open
 * descriptor.
 */
#include "core/profile_file.h"

#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace tessarn::core {
namespace {

using crypto::fileFailure;

[[noreturn]] void notOverwritable(const std::filesystem::path& path, i18n::Text reason) {
    throw ENotOverwritable(
        crypto::fileFailureText(crypto::kWriteFileFailed, path, i18n::tr(reason)));
}

// Waits for a shared lock, looking for a cancel between tries. A file
// system that has no locks is read without one.
void lockShared(const crypto::Fd& fd) {
    constexpr std::chrono::milliseconds kRetry{5};
    for (;;) {
        if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0) return;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return;
        crypto::checkCancelled(crypto::currentObserver());
        std::this_thread::sleep_for(kRetry);
    }
}

// How often a read opens the name again when a newer save replaced the file
// it had opened.
constexpr int kMostReadAttempts = 4;

}  // namespace

crypto::Bytes readProfileFile(const std::filesystem::path& path) {
    for (int attempt = 1;; ++attempt) {
        // The lock belongs to the opened file, not to its name, so each attempt needs a descriptor
        // of its own; the name is compared only after the lock is held, since the file may be
        // replaced during the wait.
        const crypto::Fd fd = crypto::openForReading(path);
        if (!fd.valid()) fileFailure(crypto::kOpenFileFailed, path, errno);
        lockShared(fd);
        if (crypto::stillNamedBy(fd, path)) return crypto::readWholeOpenFile(fd, path);
        struct stat named {};
        // A name that is gone ends the search at once; one that keeps changing ends it after the
        // fourth attempt.
        if (::lstat(path.c_str(), &named) != 0 || attempt == kMostReadAttempts)
            throw EFileError(crypto::fileFailureText(crypto::kOpenFileFailed, path,
                                                     i18n::tr(kBeingWipedReason)));
    }
}

crypto::Bytes encodeMemoText(const Text& text) {
    crypto::Bytes out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        // Each stretch between U+0000 characters is converted by itself and each U+0000 becomes
        // one zero byte, so the text continues past it.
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
        // Steps by whole units, so an odd last byte is dropped: FF FE 41 00 42 gives just "A".
        for (std::size_t i = 2; i + 1 < n; i += 2)
            raw.push_back(
                static_cast<char16_t>(little ? p[i] | p[i + 1] << 8 : p[i] << 8 | p[i + 1]));
    } else {
        raw = crypto::bytesToText(bytes);
    }
    Text out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'\r' || raw[i] == u'\n') {
            // Skipping the LF of a pair makes CR LF one break; a lone CR or LF also becomes CR LF,
            // so CR CR LF gives two breaks.
            if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

void writeFileInPlace(const std::filesystem::path& path, const crypto::Bytes& bytes) {
    crypto::ignoreFileSizeSignal();
    // There is no O_TRUNC, so the old contents stay in place until they are written over.
    // O_NOFOLLOW makes a link as the last path component fail with ELOOP.
    crypto::Fd fd(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    // ENXIO: a pipe without a reader, which a blocking open would wait for.
    if (fd.get() < 0 && errno == ENXIO) notOverwritable(path, crypto::kNotRegularFile);
    if (fd.get() < 0 && errno == ELOOP) {
        // The name itself is a link (rather than a loop further up the path).
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            notOverwritable(path, TESSARN_TEXT("core", "It is a symbolic link"));
        // lstat may have changed errno, and the failure below must report the error of the open.
        errno = ELOOP;
    }
    if (fd.get() < 0) fileFailure(crypto::kCreateFileFailed, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fileFailure(crypto::kWriteFileFailed, path, errno);
    if (S_ISDIR(st.st_mode)) fileFailure(crypto::kWriteFileFailed, path, EISDIR);
    if (!S_ISREG(st.st_mode)) notOverwritable(path, crypto::kNotRegularFile);
    // Writing in place would change the contents under the other names too.
    if (st.st_nlink != 1) notOverwritable(path, TESSARN_TEXT("core", "It has more than one link"));
    const auto oldSize = static_cast<std::size_t>(st.st_size);
    std::size_t written = 0;
    // Cleared so that a write failing without an errno is reported as EIO below, not with a stale
    // value.
    errno = 0;
    bool ok = crypto::writeAll(fd.get(), bytes.data(), bytes.size());
    written = bytes.size();
    // Repeats the new bytes until the old length is covered: 100 bytes over 250 are written as
    // 100, 100 and 50. A longer old file therefore keeps its size. Empty input is excluded because
    // the loop would never advance.
    while (ok && !bytes.empty() && written < oldSize) {
        const std::size_t n = std::min(bytes.size(), oldSize - written);
        ok = crypto::writeAll(fd.get(), bytes.data(), n);
        written += n;
    }
    // After a failed write fsync is not called, so errno still belongs to the write.
    if (!ok || ::fsync(fd.get()) != 0)
        fileFailure(crypto::kWriteFileFailed, path, errno ? errno : EIO);
}

}  // namespace tessarn::core
