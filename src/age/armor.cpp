#include "age/armor.h"

#include "age/base64.h"

#include <algorithm>

namespace tessarn::age {
namespace {

constexpr std::size_t kLineBytes = kArmorColumns / 4 * 3;
constexpr std::size_t kMaxLine = std::max(kArmorColumns, kArmorBegin.size()) + 1;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

ArmorWriter::ArmorWriter(Sink& out) : m_out(out) {
    m_line.reserve(kArmorColumns + 1);
    m_line.assign(kArmorBegin);
    m_line += '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(m_line.data()), m_line.size());
}

void ArmorWriter::writeLine(const std::uint8_t* data, std::size_t size) {
    m_line.clear();
    appendBase64(m_line, data, size, Padding::Required);
    m_line += '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(m_line.data()), m_line.size());
}

void ArmorWriter::update(const std::uint8_t* data, std::size_t size) {
    if (!m_pending.empty()) {
        const std::size_t take = std::min(size, kLineBytes - m_pending.size());
        crypto::appendBytes(m_pending, data, take);
        data += take;
        size -= take;
        if (m_pending.size() < kLineBytes) return;
        writeLine(m_pending.data(), m_pending.size());
        m_pending.clear();
    }
    for (; size >= kLineBytes; data += kLineBytes, size -= kLineBytes) writeLine(data, kLineBytes);
    crypto::appendBytes(m_pending, data, size);
}

void ArmorWriter::finish() {
    if (!m_pending.empty()) writeLine(m_pending.data(), m_pending.size());
    m_pending.clear();
    m_line.assign(kArmorEnd);
    m_line += '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(m_line.data()), m_line.size());
}

std::size_t armorLength(std::size_t size) noexcept {
    const std::size_t lines = (size + kLineBytes - 1) / kLineBytes;
    return kArmorBegin.size() + 1 + base64Length(size, Padding::Required) + lines +
           kArmorEnd.size() + 1;
}

ArmorReader::ArmorReader(Sink& out) : m_out(out) {
    m_line.reserve(kArmorColumns + 2);
    m_bytes.reserve(kLineBytes);
}

void ArmorReader::update(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (m_state == State::After) {
            if (!isBlank(c)) throw AgeError(Failure::Damaged);
            continue;
        }
        if (m_state == State::Before && m_line.empty() && isBlank(c)) continue;
        if (c == '\n') {
            line(m_line);
            m_line.clear();
            continue;
        }
        m_line += c;
        // No line of the armor is longer than a full one (CR included).
        if (m_line.size() > kMaxLine) throw AgeError(Failure::Damaged);
    }
}

void ArmorReader::finish() {
    // The last line may end with the text.
    if (!m_line.empty()) {
        if (m_state != State::Body) throw AgeError(Failure::Damaged);
        line(m_line);
        m_line.clear();
    }
    if (m_state != State::After) throw AgeError(Failure::Damaged);
}

void ArmorReader::line(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (m_state == State::Before) {
        if (text != kArmorBegin) throw AgeError(Failure::Damaged);
        m_state = State::Body;
        return;
    }
    if (text == kArmorEnd) {
        if (!m_anyLine) throw AgeError(Failure::Damaged);
        m_state = State::After;
        return;
    }
    // Every line but the last is full and unpadded.
    if (m_lastLine || text.empty() || text.size() > kArmorColumns) throw AgeError(Failure::Damaged);
    m_bytes.clear();
    if (!decodeBase64(text, Padding::Required, m_bytes)) throw AgeError(Failure::Damaged);
    m_anyLine = true;
    m_lastLine = text.size() < kArmorColumns || text.back() == '=';
    m_out(m_bytes.data(), m_bytes.size());
}

}  // namespace tessarn::age
