// Input of tessarn-cli: secret lines from the terminal (without echo), from
// standard input or from a secrets file; the message; the signal handling that
// keeps the terminal usable whatever happens.
#pragma once

#include "cli/options.h"
#include "crypto/files.h"
#include "crypto/secure.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::cli {

/// A failure of the tool's own (not a message of the window): printed with the
/// program's name, exit status 1.
class Failure : public crypto::ETessarn {
public:
    using ETessarn::ETessarn;
};

/// Buffered reading of a file descriptor whose buffer is wiped when released.
/// Reads from a terminal in canonical mode return one line at a time, so the
/// buffer never holds more than the line being read.
class InputStream {
public:
    InputStream(int fd, std::string name);
    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }

    /// One line without its LF and without a CR before it; false at the end of
    /// the input before any byte of a line. A UTF-8 byte order mark at the
    /// start of the input is left out.
    bool readLine(crypto::SecureString& line);
    /// The next bytes of the input as they come, in the stream's own buffer
    /// (valid until the next read); false at the end of the input.
    bool readPiece(const std::uint8_t*& data, std::size_t& size);
    /// The next bytes, left unread: up to `size` of them (and no more than the
    /// buffer holds), fewer only where the input ends.
    std::string_view peek(std::size_t size);
    /// Leaves out a UTF-8 byte order mark where the unread input starts with one.
    void dropByteOrderMark();
    /// Leaves out ASCII white space up to the next other byte.
    void dropWhiteSpace();

private:
    bool fill();
    /// Drops `prefix` where the unread input starts with it (reading as far
    /// as it takes to tell).
    void dropPrefix(std::string_view prefix);

    int m_fd;
    std::string m_name;
    crypto::Bytes m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_firstLine = true;
};

/// Opens a secrets file and refuses it when it is no regular file, when it
/// belongs to another user or when group or others may read or write it. A
/// FIFO or device is refused without being read, so nothing blocks. The
/// stream owns the descriptor.
class SecretsFile {
public:
    explicit SecretsFile(const std::string& path);
    SecretsFile(const SecretsFile&) = delete;
    SecretsFile& operator=(const SecretsFile&) = delete;
    InputStream& stream() { return m_stream; }

private:
    crypto::Fd m_fd;
    InputStream m_stream;
};

/// Hands each run of the bytes that holds no ASCII white space to `keep`, in
/// order, leaving the white space out.
template <class Keep>
void withoutWhiteSpace(const std::uint8_t* data, std::size_t size, Keep&& keep);
/// The first ASCII white-space byte in [at, end), or end.
std::size_t whiteSpaceFrom(const std::uint8_t* data, std::size_t at, std::size_t end);
bool isAsciiWhiteSpace(std::uint8_t c);

template <class Keep>
void withoutWhiteSpace(const std::uint8_t* data, std::size_t size, Keep&& keep) {
    for (std::size_t at = 0; at < size;) {
        const std::size_t run = whiteSpaceFrom(data, at, size);
        if (run > at) keep(data + at, run - at);
        at = run;
        while (at < size && isAsciiWhiteSpace(data[at])) ++at;
    }
}

/// Reads the wanted secrets in their order: with prompts and echo off when
/// `prompt` is set (in is then a terminal), else one line each.
std::vector<crypto::SecureString> readSecrets(const std::vector<Secret>& wanted, InputStream& in,
                                              bool prompt);

/// Signals restore the terminal's echo before the default action; the first
/// SIGINT, SIGTERM or SIGHUP during long work asks the work to stop instead.
void installSignalHandlers();
/// Marks the span in which a signal becomes a cancel request.
void setWorking(bool working) noexcept;
bool cancelRequested() noexcept;

/// Writes all bytes (retrying short writes); false on failure.
using crypto::writeAll;
inline bool writeAll(int fd, const std::string& s) noexcept {
    return crypto::writeAll(fd, s.data(), s.size());
}

bool isTerminal(int fd) noexcept;

}  // namespace tessarn::cli
