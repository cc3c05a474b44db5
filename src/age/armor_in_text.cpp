/*
 * Finds where an armor lies in a longer text and copies that stretch out, one byte a unit. Both
 * public pairs, for UTF-16 units and for single bytes, run the same templates. findArmor() gives
 * back positions only, so armorBytes() has to get the same text, unchanged, with the place found
 * in it.
 */
#include "age/armor_in_text.h"

#include <array>

namespace tessarn::age {
namespace {

template <class Unit>
bool isLineBlank(Unit c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Whether the mark at `at` (`size` units long) has only blanks beside it on
// its line.
template <class Unit>
bool standsAlone(const Unit* text, std::size_t length, std::size_t at, std::size_t size) {
    for (std::size_t i = at; i > 0 && text[i - 1] != '\n'; --i)
        if (!isLineBlank(text[i - 1])) return false;
    for (std::size_t i = at + size; i < length && text[i] != '\n'; ++i)
        if (!isLineBlank(text[i])) return false;
    return true;
}

// The first line in [from, to) that is the mark alone. Horspool's search:
// a cipher text of hundreds of megabytes is passed over in steps of up to
// the mark's length.
template <class Unit>
std::optional<std::size_t> findLine(const Unit* text, std::size_t length, std::size_t from,
                                    std::size_t to, std::string_view mark) {
    const std::size_t m = mark.size();
    std::array<std::size_t, 128> shift;
    shift.fill(m);
    // The mark's last character gets no entry of its own, or its step could be 0 and the search
    // would stand still. For a mark "ABCAB" the steps are A 1, B 3, C 2, and 5 for all else. The
    // mark has to be ASCII, as its characters index 128 entries.
    for (std::size_t i = 0; i + 1 < m; ++i) shift[static_cast<unsigned char>(mark[i])] = m - 1 - i;
    const auto matches = [&](std::size_t at) {
        for (std::size_t k = 0; k < m; ++k)
            if (text[at + k] != static_cast<unsigned char>(mark[k])) return false;
        return true;
    };
    for (std::size_t i = from; i + m <= to;) {
        const Unit last = text[i + m - 1];
        if (matches(i) && standsAlone(text, length, i, m)) return i;
        // A unit from 128 up is in no mark, so the whole mark's length is skipped, and the table
        // is not read past its end.
        i += last < 128 ? shift[static_cast<std::size_t>(last)] : m;
    }
    return std::nullopt;
}

template <class Unit>
std::optional<ArmorPlace> findIn(const Unit* text, std::size_t length) {
    std::optional<std::size_t> begin = findLine(text, length, 0, length, kArmorBegin);
    if (!begin) return std::nullopt;
    const std::optional<std::size_t> end =
        findLine(text, length, *begin + kArmorBegin.size(), length, kArmorEnd);
    if (!end) return ArmorPlace{*begin, length};
    // With BEGIN at 0 and 100 and END at 300, the place starts at 100. The search that finds
    // nothing empties `next`, so `begin` keeps the last hit.
    for (std::optional<std::size_t> next = begin;
         (next = findLine(text, length, *next + kArmorBegin.size(), *end, kArmorBegin));)
        begin = next;
    return ArmorPlace{*begin, *end + kArmorEnd.size()};
}

template <class Unit>
Bytes bytesOf(const Unit* text, ArmorPlace place) {
    Bytes out(place.end - place.begin);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Unit c = text[place.begin + i];
        // Plain narrowing would turn U+0141 into 0x41, the letter A, and foreign text could pass
        // for base64.
        out[i] = c < 0x80 ? static_cast<std::uint8_t>(c) : 0xFF;
    }
    return out;
}

}  // namespace

std::optional<ArmorPlace> findArmor(std::u16string_view text) {
    return findIn(text.data(), text.size());
}

std::optional<ArmorPlace> findArmor(std::span<const std::uint8_t> text) {
    return findIn(text.data(), text.size());
}

Bytes armorBytes(std::u16string_view text, ArmorPlace place) {
    return bytesOf(text.data(), place);
}

Bytes armorBytes(std::span<const std::uint8_t> text, ArmorPlace place) {
    return bytesOf(text.data(), place);
}

}  // namespace tessarn::age
