/*
 * Wraps binary data in armor lines and unwraps it again, both for input cut into pieces at any
 * point. The writer holds back less than a line of bytes between calls and writes the short last
 * line and the END line in finish(). The reader moves from Before to Body at the BEGIN line and to
 * After at the END line, and hands on each body line as soon as it is decoded. Its output
 * therefore comes before the END line is seen, and only finish() tells whether that line came.
 */
#include "age/armor.h"

#include "age/base64.h"

#include <algorithm>
#include <cstring>

namespace tessarn::age {
namespace {

// 64 columns of base64 carry 48 bytes. As 48 is a multiple of 3, full lines need no padding and
// can be encoded one by one.
constexpr std::size_t kLineBytes = kArmorColumns / 4 * 3;
// One more than the longest line allowed, so a gathered line that is one character too long is
// kept whole and refused by its length in line().
constexpr std::size_t kMaxLine = std::max(kArmorColumns, kArmorBegin.size()) + 1;

bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
bool isBlank(char c) {
    return isLineBlank(c) || c == '\n';
}

}  // namespace

ArmorWriter::ArmorWriter(Sink& out) : m_out(out) {
    m_line.reserve(kArmorColumns + 1);
    m_line.assign(kArmorBegin);
    m_line += '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(m_line.data()), m_line.size());
}

// Takes at most kLineBytes, which fill the buffer exactly with the line break. 10 bytes give 16
// characters, the last two "==", and 17 are sent.
void ArmorWriter::writeLine(const std::uint8_t* data, std::size_t size) {
    char line[kArmorColumns + 1];
    const std::size_t n = base64Length(size, Padding::Required);
    encodeBase64To(line, data, size, Padding::Required);
    line[n] = '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(line), n + 1);
}

void ArmorWriter::update(const std::uint8_t* data, std::size_t size) {
    // With 40 bytes pending and 100 new ones, 8 complete the held line, 48 go out as a line below
    // and 44 become pending. If the held line stays short, the input is used up and there is
    // nothing more to do.
    if (!m_pending.empty()) {
        const std::size_t take = std::min(size, kLineBytes - m_pending.size());
        crypto::appendBytes(m_pending, data, take);
        data += take;
        size -= take;
        if (m_pending.size() < kLineBytes) return;
        writeLine(m_pending.data(), m_pending.size());
        m_pending.clear();
    }
    // Whole lines go out in batches: one call of the sink for many lines.
    constexpr std::size_t kBatch = 64;
    char batch[kBatch * (kArmorColumns + 1)];
    while (size >= kLineBytes) {
        std::size_t lines = std::min(kBatch, size / kLineBytes);
        char* to = batch;
        for (std::size_t i = 0; i < lines; ++i, data += kLineBytes, to += kArmorColumns + 1) {
            encodeBase64To(to, data, kLineBytes, Padding::Required);
            to[kArmorColumns] = '\n';
        }
        size -= lines * kLineBytes;
        // `to` has moved one line with its break per round, so its distance from the start is the
        // length filled, also for a batch of fewer lines.
        m_out(reinterpret_cast<const std::uint8_t*>(batch), static_cast<std::size_t>(to - batch));
    }
    crypto::appendBytes(m_pending, data, size);
}

void ArmorWriter::finish() {
    // With nothing pending, the last full line already ended the body, and an empty line here
    // would be refused by the reader.
    if (!m_pending.empty()) writeLine(m_pending.data(), m_pending.size());
    m_pending.clear();
    m_line.assign(kArmorEnd);
    m_line += '\n';
    m_out(reinterpret_cast<const std::uint8_t*>(m_line.data()), m_line.size());
}

// The lines are rounded up to count their breaks. 100 bytes give 136 characters on 3 lines, so
// 139, plus 35 for the BEGIN line and 33 for the END line: 207.
std::size_t armorLength(std::size_t size) noexcept {
    const std::size_t lines = (size + kLineBytes - 1) / kLineBytes;
    return kArmorBegin.size() + 1 + base64Length(size, Padding::Required) + lines +
           kArmorEnd.size() + 1;
}

ArmorReader::ArmorReader(Sink& out) : m_out(out) {
    m_line.reserve(kMaxLine);
}

// Whole lines are read where they lie; only a line split between two
// pieces of input is gathered.
void ArmorReader::update(const std::uint8_t* data, std::size_t size) {
    const char* at = reinterpret_cast<const char*>(data);
    const char* const end = at + size;
    while (at != end) {
        if (m_state == State::After) {
            if (!isBlank(*at++)) throw AgeError(Failure::BadArmor);
            continue;
        }
        // Skips blank lines and indentation before the BEGIN line only; an empty line in the body
        // goes to line() and is refused.
        if (m_state == State::Before && m_line.empty() && isBlank(*at)) {
            ++at;
            continue;
        }
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* const stop = found ? static_cast<const char*>(found) : end;
        const std::size_t length = static_cast<std::size_t>(stop - at);
        // A non-empty m_line or a set m_blankTail means an earlier piece began this line, so it
        // must be completed in m_line first.
        if (found && m_line.empty() && !m_blankTail) {
            line(std::string_view(at, length));
        } else {
            gather(at, length);
            if (found) {
                line(m_line);
                m_line.clear();
                m_blankTail = false;
            }
        }
        at = found ? stop + 1 : end;
    }
}

// No line of the armor is longer than a full one; blanks around it may run
// on, and are dropped as they come.
void ArmorReader::gather(const char* data, std::size_t size) {
    if (m_blankTail) {
        if (!std::all_of(data, data + size, isLineBlank)) throw AgeError(Failure::BadArmor);
        return;
    }
    m_line.append(data, size);
    if (m_line.size() <= kMaxLine) return;
    // Blanks before the line's text do not count, as when the line lies
    // whole in one piece.
    const std::size_t first = m_line.find_first_not_of(" \t\r");
    m_line.erase(0, first == std::string::npos ? m_line.size() : first);
    if (m_line.size() <= kMaxLine) return;
    const std::size_t last = m_line.find_last_not_of(" \t\r");
    // `last` is an index, so this refuses text of more than kMaxLine characters. 64 characters and
    // 10 blanks give 63: the line is cut to 64 characters, and from then on only blanks may follow
    // until the break.
    if (last >= kMaxLine) throw AgeError(Failure::BadArmor);
    m_line.resize(last + 1);
    m_blankTail = true;
}

bool ArmorReader::finish() {
    if (m_state == State::Body && !m_line.empty()) {
        // The last line may end with the text; one that is no armor line is
        // taken for cut short.
        try {
            line(m_line);
        } catch (const AgeError& e) {
            // Other failures come from the stages behind the sink, such as a wrong key, and must
            // not be hidden as a cut line.
            if (e.failure() != Failure::BadArmor) throw;
        }
    }
    m_line.clear();
    m_blankTail = false;
    // False only when the BEGIN line was read but no END line. Input that never got to BEGIN also
    // gives true, so the caller has to notice the missing message itself.
    return m_state != State::Body;
}

void ArmorReader::line(std::string_view text) {
    while (!text.empty() && isLineBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isLineBlank(text.back())) text.remove_suffix(1);
    if (m_state == State::Before) {
        if (text != kArmorBegin) throw AgeError(Failure::BadArmor);
        m_state = State::Body;
        return;
    }
    if (text == kArmorEnd) {
        // An END line straight after BEGIN is refused, as armor has to carry at least one line of
        // data.
        if (!m_anyLine) throw AgeError(Failure::BadArmor);
        m_state = State::After;
        return;
    }
    // Every line but the last is full and unpadded.
    if (m_lastLine || text.empty() || text.size() > kArmorColumns)
        throw AgeError(Failure::BadArmor);
    std::uint8_t bytes[kLineBytes + 2];
    const std::size_t n = decodeBase64To(text, Padding::Required, bytes);
    if (n == kNotBase64) throw AgeError(Failure::BadArmor);
    m_anyLine = true;
    // A short or padded line can only be the last: after "QUJD" just the END line is accepted. A
    // full 64-column line without padding leaves both possible.
    m_lastLine = text.size() < kArmorColumns || text.back() == '=';
    m_out(bytes, n);
}

}  // namespace tessarn::age
