#include "cli/output.h"

#include "cli/input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tessarn::cli {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

// The file's own failure names the file: "Cannot write file "NAME". REASON".
template <class Step>
void onFile(Step&& step) {
    try {
        step();
    } catch (const crypto::EFileError& e) {
        throw Failure(e.what());
    }
}

}  // namespace

Output::Output(const std::optional<std::string>& path, std::function<void()> beforeWrite)
    : m_path(path), m_beforeWrite(std::move(beforeWrite)) {
    if (m_path) onFile([&] { m_file.emplace(*m_path); });
    m_pending.reserve(kPieceBytes);
}

void Output::write(const std::uint8_t* data, std::size_t size) {
    // A whole piece of the producer's own (a chunk of a message) goes out as
    // it is, without a copy.
    if (m_pending.empty() && size >= kPieceBytes) {
        send(data, size);
        return;
    }
    while (size > 0) {
        const std::size_t take = std::min(size, kPieceBytes - m_pending.size());
        crypto::appendBytes(m_pending, data, take);
        data += take;
        size -= take;
        if (m_pending.size() == kPieceBytes) flush();
    }
}

void Output::flush() {
    if (m_pending.empty()) return;
    send(m_pending.data(), m_pending.size());
    crypto::wipe(m_pending.data(), m_pending.size());
    m_pending.clear();
}

void Output::send(const std::uint8_t* data, std::size_t size) {
    if (m_file) {
        onFile([&] { m_file->write(data, size); });
        return;
    }
    if (m_beforeWrite) m_beforeWrite();
    if (!crypto::writeAll(STDOUT_FILENO, data, size))
        throw Failure(std::string("cannot write to standard output: ") + std::strerror(errno));
    m_written += size;
}

void Output::commit() {
    flush();
    if (m_file) onFile([&] { m_file->commit(); });
}

}  // namespace tessarn::cli
