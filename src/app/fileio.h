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

/// Every character, U+0000 included, as one Windows-1252 byte ('?' where none).
crypto::Bytes encodeMemoText(const Text& text);
/// BOM detection and line-break normalisation.
Text decodeFileText(const crypto::Bytes& bytes);

/// A temporary file in the same folder, flushed to disk and renamed over the
/// target; the target is either the old file or the new one, never half. New
/// files are readable by the user only.
void writeFileReplacing(const std::filesystem::path& path, const crypto::Bytes& bytes);

/// Writes over the existing file from its start, in place, and flushes it.
/// When the old file is longer than bytes, the bytes are repeated until the
/// old length is covered, so that no old byte survives a pass.
void writeFileInPlace(const std::filesystem::path& path, const crypto::Bytes& bytes);

/// Reads the whole file; files larger than maxSize are refused.
crypto::Bytes readWholeFile(const std::filesystem::path& path,
                            std::uintmax_t maxSize = std::uintmax_t(64) << 20);

}  // namespace tessarn::app
