// Every file access of the system goes through here: descriptors that close
// themselves, opens that never wait on a pipe, whole-file reads with a size
// limit, writes that retry until done, and replacing writes that leave either
// the old file or the new one, never half. It sits at the bottom because the
// hash component reads files too; the profile-file rules live above it.
#pragma once

#include "crypto/error.h"
#include "crypto/secure.h"
#include "i18n/translate.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessarn::crypto {

/// A file that cannot be created, written, opened or read. The message names
/// the action and the file: "Cannot open file \"NAME\". REASON".
class EFileError : public ETessarn {
public:
    using ETessarn::ETessarn;
};

/// The sentences of a failed file access: %1 the file, %2 the reason.
inline constexpr i18n::Text kCreateFileFailed =
    TESSARN_TEXT("crypto", "Cannot create file \"%1\". %2");
inline constexpr i18n::Text kOpenFileFailed = TESSARN_TEXT("crypto", "Cannot open file \"%1\". %2");
inline constexpr i18n::Text kReadFileFailed = TESSARN_TEXT("crypto", "Cannot read file \"%1\". %2");
inline constexpr i18n::Text kWriteFileFailed =
    TESSARN_TEXT("crypto", "Cannot write file \"%1\". %2");
inline constexpr i18n::Text kDeleteFileFailed =
    TESSARN_TEXT("crypto", "Cannot delete file \"%1\". %2");
/// The reason when a folder, pipe or device stands where a file should.
inline constexpr i18n::Text kNotRegularFile = TESSARN_TEXT("crypto", "Not a regular file");

/// The message of a failed access, in the language in use: the sentence
/// with the file and the reason (the system's words for an errno, or ours).
std::string fileFailureText(i18n::Text action, const std::filesystem::path& path,
                            std::string_view reason);
[[noreturn]] void fileFailure(i18n::Text action, const std::filesystem::path& path, int error);

class Fd {
public:
    explicit Fd(int fd = -1) noexcept : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    int release() noexcept { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

/// Opens for reading without waiting: a named pipe put where a file was would
/// otherwise block until a writer comes. Invalid with errno set on failure.
/// The descriptor stays non-blocking, which a regular file never notices.
Fd openForReading(const std::filesystem::path& path) noexcept;
/// Opens for reading in the ordinary, blocking way: for inputs that may
/// rightly be a pipe or a terminal. Invalid with errno set on failure.
Fd openStream(const std::filesystem::path& path) noexcept;
/// The file's type and size; false with errno set when fstat fails.
bool statusOf(const Fd& fd, struct stat& st) noexcept;
/// Reads up to size bytes, retrying on interruption; -1 with errno on failure.
ssize_t readSome(int fd, std::uint8_t* data, std::size_t size) noexcept;
/// Writes all of data, retrying on interruption and short writes.
bool writeAll(int fd, const void* data, std::size_t size) noexcept;

/// Reads the whole regular file; larger files than maxSize are refused.
crypto::Bytes readWholeFile(const std::filesystem::path& path,
                            std::uintmax_t maxSize = std::uintmax_t(64) << 20);
/// The same from a file already open (path names it in the messages).
crypto::Bytes readWholeOpenFile(const Fd& fd, const std::filesystem::path& path,
                                std::uintmax_t maxSize = std::uintmax_t(64) << 20);
/// Whether the descriptor's file is still the one that path names (no
/// link followed): false once it was renamed away, replaced or deleted.
bool stillNamedBy(const Fd& fd, const std::filesystem::path& path) noexcept;

/// A temporary file in the same folder, flushed to disk and renamed over the
/// target; the target is either the old file or the new one, never half. New
/// files are readable by the user only. The temporary file goes on every
/// failure, and those that earlier saves of the same target left behind
/// (killed midway) go first. The folder is flushed after the rename.
void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes);

/// Where a replacing write stands with its temporary file, told to its
/// observer (tests run another save of the same target there).
enum class SaveStep {
    Created,  // the temporary file is at its name, not yet locked
    Locked,   // locked, and its name still holds it
};
class SaveObserver {
public:
    virtual ~SaveObserver() = default;
    virtual void reached(SaveStep /*step*/) {}
};

/// The same for a file written piece by piece: the temporary file is made
/// (and earlier ones cleaned up) at once, and the target is named only by
/// commit(). Without a commit the temporary file goes with the object, so a
/// write that fails half-way leaves the target as it was. Failures raise
/// EFileError naming the target.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path path, SaveObserver* observer = nullptr);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(const void* data, std::size_t size);
    /// Flushes the file to disk, renames it over the target and flushes the folder.
    void commit();

private:
    [[noreturn]] void fail(i18n::Text action, int error);

    std::filesystem::path m_path;
    std::filesystem::path m_tmp;
    Fd m_fd;  // locked until the rename is done: a later save leaves the file alone
    bool m_committed = false;
};

/// The longest file name (in bytes) that writeFileReplacing can write in a
/// folder whose names take at most nameMax bytes: the temporary file's name
/// is longer than the target's.
std::size_t longestReplaceableName(std::size_t nameMax);

/// Removes what interrupted saves of path left behind (its temporary files)
/// and what interrupted wipes left in its folder (wipe files of any name,
/// written over once first), sparing those that a save or wipe still holds
/// open. Every operation on the profiles folder runs it, so that a killed
/// wipe leaves nothing readable for longer than until the next one.
void removeStaleTemporaries(const std::filesystem::path& path);
/// The wipe files in folder whose wipe died, written over once and removed;
/// returns the names their files had (".NAME.<n>.wipe" gives NAME). Those
/// that a wipe still holds are left alone.
std::vector<std::string> finishAbandonedWipes(const std::filesystem::path& folder);

/// Deletes the name (never a folder; a link goes, not what it points to) and
/// what interrupted saves of it left behind, then flushes the folder. False
/// when the name itself could not be deleted.
bool deleteFileName(const std::filesystem::path& path);

/// Where a wipe stands, told to its observer between its steps (tests end
/// or hold the wipe there).
enum class WipeStep {
    Opened,         // the file at the name is open, not yet locked
    Locked,         // the file is open and locked, still at its name
    TakenFromName,  // renamed to its hidden wipe name
    PassWritten,    // one more pass written over it and flushed
    Removed,        // deleted
};
class WipeObserver {
public:
    virtual ~WipeObserver() = default;
    virtual void reached(WipeStep /*step*/) {}
};

/// A file taken away from its name to be wiped. take() opens and locks the
/// file the name holds, checks that the name still holds it, opens it for
/// writing, and only then renames it to a hidden wipe name in the same folder
/// (".NAME.<n>.wipe"): the name is free at once for a new file of that name,
/// and a wipe killed midway leaves nothing listed. The wipe then works on
/// that one file, held open and locked, and removes it. A wipe file whose
/// wipe died is written over and removed by the next clean-up of its folder
/// (removeStaleTemporaries), whatever name it had.
class WipeFile {
public:
    enum class Kind {
        Overwritable,  // a regular file with one link, open for writing
        NameOnly,      // a link, a file with other links, a pipe or a device
        NotWritable,   // a file of another user that may not be written
        Superseded,    // no longer at its name once locked: another wipe took
                       // it, or a newer save replaced it; left alone
    };
    /// Nothing when the name holds no file (or its folder is not there). Throws EFileError when the
    /// file cannot be opened or taken for a reason other than belonging to another user (too many
    /// open files, a folder that may not be changed, a read-only file system ...); the name then
    /// holds what it held.
    static std::optional<WipeFile> take(const std::filesystem::path& path,
                                        WipeObserver* observer = nullptr);

    Kind kind() const noexcept { return m_kind; }
    const std::filesystem::path& wipePath() const noexcept { return m_wipePath; }
    /// Writes over the file from its start, exactly its length (repeating the
    /// bytes as needed, so that a pass never grows the file and a full disk
    /// does not stop it), and flushes it.
    void overwrite(const crypto::Bytes& bytes);
    /// Deletes the file (its wipe name), then flushes the folder; throws
    /// EFileError when it stays. Nothing to do for a superseded file.
    void remove();

private:
    WipeFile() = default;
    void takeOpened(WipeObserver* observer);
    void openForWriting(const struct stat& held);
    /// Renames the file to its wipe name as kind, or, when the name no
    /// longer holds expected, leaves it as Superseded.
    void takeFromName(const struct stat& expected, Kind kind, WipeObserver* observer);
    /// Lets go of a file that is not this wipe's.
    void leave() noexcept;
    bool renameAway(const struct stat& expected);

    Fd m_fd;       // held open and locked: a clean-up of stale files leaves it alone
    Fd m_writeFd;  // Overwritable only
    std::filesystem::path m_path, m_wipePath;
    std::uintmax_t m_oldSize = 0;
    Kind m_kind = Kind::NameOnly;
};

/// Creates a folder readable by the user only; true when it was made or a
/// folder of that name exists already.
bool makePrivateFolder(const std::filesystem::path& folder) noexcept;

/// Flushes a folder's entries (after a rename or an unlink in it).
void syncFolder(const std::filesystem::path& folder) noexcept;

/// The longest file name (bytes) of a folder, as its file system reports it;
/// of the nearest existing folder above it while it does not exist yet.
std::size_t fileNameLimit(const std::filesystem::path& folder);

/// True when the folder exists (a link to it is followed) and group or
/// others may read it.
bool readableByOthers(const std::filesystem::path& folder);

/// Past a file-size limit the kernel sends SIGXFSZ, which ends the process by
/// default, before write() can report EFBIG. Ignored, the limit becomes an
/// ordinary write error; a handler the program installed stays.
void ignoreFileSizeSignal() noexcept;

}  // namespace tessarn::crypto
