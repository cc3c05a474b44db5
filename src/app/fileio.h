// Files as the memo writes and reads them: Windows-1252 bytes, no byte-order
// mark, no line break added; on reading, a byte-order mark selects UTF-8 or
// UTF-16 and every kind of line break becomes CR LF.
#pragma once

#include "app/window_state.h"
#include "crypto/secure.h"

#include <filesystem>
#include <stdexcept>

namespace tessarn::app {

/// A file that cannot be created, written, opened or read.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A name that writing in place must not write through: a link, a file with
/// more than one link, a pipe or a device. Its bytes belong to something else
/// too, so nothing is written to it.
class ENotOverwritable : public EFileError {
public:
    using EFileError::EFileError;
};

/// Every character, U+0000 included, as one Windows-1252 byte ('?' where none).
crypto::Bytes encodeMemoText(const Text& text);
/// BOM detection and line-break normalisation.
Text decodeFileText(const crypto::Bytes& bytes);

/// A temporary file in the same folder, flushed to disk and renamed over the
/// target; the target is either the old file or the new one, never half. New
/// files are readable by the user only. The temporary file goes on every
/// failure, and those that earlier saves of the same target left behind
/// (killed midway) go first. The folder is flushed after the rename.
void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes);

/// The longest file name (in bytes) that writeFileReplacing can write in a
/// folder whose names take at most nameMax bytes: the temporary file's name
/// is longer than the target's.
std::size_t longestReplaceableName(std::size_t nameMax);

/// Writes over the existing file from its start, in place, and flushes it.
/// When the old file is longer than bytes, the bytes are repeated until the
/// old length is covered, so that no old byte survives a pass. Only a
/// regular file with one link is written; anything else raises
/// ENotOverwritable before a byte is written.
void writeFileInPlace(const std::filesystem::path& path, const crypto::Bytes& bytes);

/// Deletes the name (never a folder; a link goes, not what it points to) and
/// what interrupted saves of it left behind, then flushes the folder. False
/// when the name itself could not be deleted.
bool deleteFileName(const std::filesystem::path& path);

/// Removes what interrupted saves of path left behind (their temporary
/// files), sparing those that a save still holds open.
void removeStaleTemporaries(const std::filesystem::path& path);

/// The longest file name (bytes) of a folder, as its file system reports it;
/// of the nearest existing folder above it while it does not exist yet.
std::size_t fileNameLimit(const std::filesystem::path& folder);

/// True when the folder exists (a link to it is followed) and group or
/// others may read it.
bool readableByOthers(const std::filesystem::path& folder);

/// Reads the whole file; files larger than maxSize are refused.
crypto::Bytes readWholeFile(const std::filesystem::path& path,
                            std::uintmax_t maxSize = std::uintmax_t(64) << 20);

}  // namespace tessarn::app
