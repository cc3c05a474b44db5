// Characters of a window text (UTF-16): every reader of one in the program
// (the conversions to UTF-8 and to a code page, the age format's message,
// the pieces a long text is read in) takes them from here, so that they
// agree on what a surrogate pair is and what a lone surrogate stands for.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessarn::crypto {

inline constexpr bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
inline constexpr bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

/// Whether a surrogate pair starts at text[i].
inline bool pairAt(std::u16string_view text, std::size_t i) {
    return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]);
}

/// The character at text[i], i moved past it: a surrogate pair is one, a
/// lone surrogate stands for U+FFFD.
inline char32_t nextUtf16Character(std::u16string_view text, std::size_t& i) {
    const char32_t c = text[i];
    if (pairAt(text, i)) {
        i += 2;
        return 0x10000 + ((c - 0xD800) << 10) + (text[i - 1] - 0xDC00u);
    }
    ++i;
    return isHighSurrogate(c) || isLowSurrogate(c) ? 0xFFFD : c;
}

}  // namespace tessarn::crypto
