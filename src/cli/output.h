// Where the result of encrypt and decrypt goes: standard output, or a file
// that is there whole or not at all. Output is gathered into pieces of a
// fixed size, so that a line-by-line producer (armor) costs few writes; a
// piece as large given at once is written as it is.
#pragma once

#include "crypto/files.h"
#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessarn::cli {

class Output {
public:
    /// Standard output without a path, `beforeWrite` running before each
    /// write to it (the progress line makes room); with one, a temporary file
    /// beside it, made at once, that only commit() names so.
    Output(const std::optional<std::string>& path, std::function<void()> beforeWrite);

    void write(const std::uint8_t* data, std::size_t size);
    /// Writes out what is gathered; a file is then flushed to disk and renamed
    /// over its target. Without a commit, a file's temporary file goes with
    /// the object and the target stays as it was.
    void commit();

    /// The bytes that went to standard output so far.
    std::uint64_t written() const noexcept { return m_written; }
    bool toFile() const noexcept { return m_file.has_value(); }

private:
    void flush();
    void send(const std::uint8_t* data, std::size_t size);

    std::optional<std::string> m_path;
    std::optional<crypto::ReplacingFile> m_file;
    std::function<void()> m_beforeWrite;
    crypto::Bytes m_pending;  // may hold plain text: wiped when released
    std::uint64_t m_written = 0;
};

}  // namespace tessarn::cli
