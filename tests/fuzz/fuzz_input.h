// What every fuzz target shares: taking option bytes off the front of an input,
// turning the rest into a window text, and stopping loudly on a broken rule.
#pragma once

#include "crypto/codepage.h"
#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tessarn::fuzz {

using crypto::Text;

/// A broken rule is a finding like a crash: libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                 \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    /// The next option byte, 0 once the input is used up.
    std::uint8_t byte() {
        if (m_size == 0) return 0;
        --m_size;
        return *m_data++;
    }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

    /// The rest as a window text: either one Windows-1252 character per byte
    /// (what a pasted 8-bit text becomes) or little-endian UTF-16 units, which
    /// reach characters outside the code page, lone surrogates included.
    Text text(bool utf16) const { return toText(m_data, m_size, utf16); }

    static Text toText(const std::uint8_t* data, std::size_t size, bool utf16) {
        if (!utf16) return crypto::bytesToText(data, size);
        Text t;
        t.reserve(size / 2);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            t.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
        return t;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

}  // namespace tessarn::fuzz
