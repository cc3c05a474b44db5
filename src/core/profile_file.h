// Files as the memo writes and reads them: Windows-1252 bytes, no byte-order
// mark, no line break added; on reading, a byte-order mark selects UTF-8 or
// UTF-16 and every kind of line break becomes CR LF.
#pragma once

#include "crypto/files.h"
#include "crypto/secure.h"
#include "i18n/translate.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

using crypto::EFileError;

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

// The generic file primitives, under the names the application has always used.
using crypto::deleteFileName;
using crypto::fileNameLimit;
using crypto::longestReplaceableName;
using crypto::readableByOthers;
using crypto::readWholeFile;
using crypto::removeStaleTemporaries;
using crypto::writeFileReplacing;

/// The folder of the profile files and their extension.
inline constexpr const char* kProfilesFolder = "profiles";
inline constexpr std::u16string_view kProfileSuffix = u".bddy";

/// A profile file's bytes, read as they stand between wipes and saves: a
/// wipe holds the file locked from before it takes it from its name until
/// it is gone, so a read waits for it and then finds the file gone ("The
/// profile is being wiped"), never a pass half-written. The wait ends on a
/// cancel.
crypto::Bytes readProfileFile(const std::filesystem::path& path);
inline constexpr i18n::Text kBeingWipedReason = TESSARN_TEXT("core", "The profile is being wiped");

/// Writes over the existing file from its start, in place, and flushes it.
/// When the old file is longer than bytes, the bytes are repeated until the
/// old length is covered, so that no old byte survives a pass. Only a
/// regular file with one link is written; anything else raises
/// ENotOverwritable before a byte is written.
void writeFileInPlace(const std::filesystem::path& path, const crypto::Bytes& bytes);

}  // namespace tessarn::core
