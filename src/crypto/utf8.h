// The one strict UTF-8 decoder: every reader of UTF-8 in the program (the
// check of a command line's input, the conversion to window texts, the age
// format's message) takes its characters from here, so that they agree on
// what is a character.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarn::crypto {

/// What nextUtf8Character gives for bytes that are no character.
inline constexpr char32_t kNoUtf8Character = 0xFFFFFFFF;

/// The character that starts at s[i] (of n bytes), i moved past it; or
/// kNoUtf8Character, i unmoved, where the bytes there are no character of
/// strict UTF-8: an overlong form, a surrogate, a value above U+10FFFF, a
/// stray continuation byte or a sequence cut off by the end.
inline char32_t nextUtf8Character(const std::uint8_t* s, std::size_t n, std::size_t& i) {
    const std::uint8_t b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    const int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) return kNoUtf8Character;
    char32_t c = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= static_cast<std::size_t>(extra); ++k) {
        const std::uint8_t next = s[i + k];
        if ((next & 0xC0) != 0x80) return kNoUtf8Character;
        c = c << 6 | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kNoUtf8Character;
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace tessarn::crypto
