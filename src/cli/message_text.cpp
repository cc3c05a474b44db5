#include "cli/message_text.h"

#include "cli/input.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <algorithm>
#include <cstring>

namespace tessarn::cli {
namespace {

bool isAscii(const std::uint8_t* data, std::size_t size) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        any |= word;
    }
    for (; i < size; ++i) any |= data[i];
    return (any & 0x8080808080808080u) == 0;
}

// How much of the bytes ends on a whole character: a sequence that its lead
// byte says is longer than what follows it waits for the next piece.
std::size_t wholeCharacters(const std::uint8_t* p, std::size_t n) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(n, 4); ++back) {
        const std::uint8_t b = p[n - back];
        if ((b & 0xC0) == 0x80) continue;
        const std::size_t length = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        return length > back ? n - back : n;
    }
    return n;  // no lead byte: invalid in any case
}

}  // namespace

MessageText::MessageText(bool memoLineBreaks, std::string what, Out out,
                         std::function<void()> onLossy)
    : m_memoLineBreaks(memoLineBreaks),
      m_what(std::move(what)),
      m_out(std::move(out)),
      m_onLossy(std::move(onLossy)) {}

// Terminal text to the memo: every LF without a CR before it becomes CR LF.
void MessageText::put(const std::uint8_t* data, std::size_t size) {
    if (!m_memoLineBreaks) return text(data, size);
    m_mapped.clear();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' && !m_previousCr) m_mapped.push_back('\r');
        m_mapped.push_back(data[i]);
        m_previousCr = data[i] == '\r';
    }
    text(m_mapped.data(), m_mapped.size());
}

void MessageText::end() {
    if (!m_pending.empty())
        throw Failure(i18n::arg(i18n::tr("cli", "%1 is not valid UTF-8"), {m_what}));
}

// The input is checked as UTF-8 to its end, U+0000 or not, as the whole
// text would be; only what comes before the first U+0000 goes out. ASCII
// (a cipher text, most messages) is UTF-8 and its own code-page form: with
// no character left unfinished before it, it goes out as it is.
void MessageText::text(const std::uint8_t* data, std::size_t size) {
    if (m_pending.empty() && isAscii(data, size)) return ascii(data, size);
    crypto::appendBytes(m_pending, data, size);
    const std::size_t whole = wholeCharacters(m_pending.data(), m_pending.size());
    const auto* begin = m_pending.data();
    const auto* stop = begin + whole;
    if (!crypto::isValidUtf8(reinterpret_cast<const char*>(begin), whole))
        throw Failure(i18n::arg(i18n::tr("cli", "%1 is not valid UTF-8"), {m_what}));
    if (!m_afterNul) {
        const auto* nul = std::find(begin, stop, std::uint8_t{0});
        convert(begin, static_cast<std::size_t>(nul - begin));
        if (nul != stop) {
            m_afterNul = true;
            lossy();
        }
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(whole));
}

void MessageText::ascii(const std::uint8_t* data, std::size_t size) {
    if (m_afterNul || size == 0) return;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    m_out(data, nul ? static_cast<std::size_t>(nul - data) : size);
    if (!nul) return;
    m_afterNul = true;
    lossy();
}

// ASCII is its own code-page form; other characters go through the
// components' conversion, one character at most becoming '?'.
void MessageText::convert(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    if (isAscii(data, size)) return m_out(data, size);
    std::string scratch(reinterpret_cast<const char*>(data), size);
    crypto::Wiped<crypto::Text> text(crypto::utf8ToUtf16(scratch));
    crypto::wipe(scratch);
    m_converted = crypto::textToBytes(*text);
    {
        crypto::Wiped<crypto::Text> back(crypto::bytesToText(m_converted));
        if (*back != *text) lossy();
    }
    m_out(m_converted.data(), m_converted.size());
    crypto::wipe(m_converted);
}

void MessageText::lossy() {
    if (m_warned) return;
    m_warned = true;
    m_onLossy();
}

PlainText::PlainText(bool terminalLineBreaks, Out out)
    : m_terminalLineBreaks(terminalLineBreaks), m_out(std::move(out)) {}

void PlainText::put(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    m_utf8.clear();
    crypto::appendAnsiAsUtf8(data, size, m_utf8);
    const auto* utf8 = reinterpret_cast<const std::uint8_t*>(m_utf8.data());
    if (!m_terminalLineBreaks) {
        m_out(utf8, m_utf8.size());
    } else {
        m_mapped.clear();
        for (const char unit : m_utf8) {
            const auto c = static_cast<std::uint8_t>(unit);
            if (m_heldCr && c != '\n') m_mapped.push_back('\r');
            m_heldCr = c == '\r';
            if (!m_heldCr) m_mapped.push_back(c);
        }
        m_out(m_mapped.data(), m_mapped.size());
    }
    crypto::wipe(m_utf8);  // a piece of the message
}

void PlainText::end() {
    if (!m_heldCr) return;
    m_heldCr = false;
    const std::uint8_t cr = '\r';
    m_out(&cr, 1);
}

}  // namespace tessarn::cli
