// Armor where it stands in a text: a message field may hold it among other
// text (an e-mail quoted around it, a greeting, a signature), and only the
// armor's lines are read. Found where the text lies, without a copy of it.
#pragma once

#include "age/age.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessarn::age {

/// The armor's place in a text, in its units: from the BEGIN line's mark to
/// the end of the END line's mark.
struct ArmorPlace {
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// Where the armor is. A mark counts on a line of its own (blanks around it
/// allowed; lines end at LF, a CR before it is a blank). Of several, the
/// first whole one is read: the first END line after a BEGIN line, from the
/// last BEGIN line before it (a copy cut short and then a whole one gives
/// the whole one). A BEGIN line without an END line after it runs to the
/// text's end, so that reading it says what is missing. None without a
/// BEGIN line.
std::optional<ArmorPlace> findArmor(std::u16string_view text);
/// The same in Windows-1252 bytes, one a character.
std::optional<ArmorPlace> findArmor(std::span<const std::uint8_t> text);

/// The armor's lines as the reader takes them, one byte a unit; a unit
/// beyond ASCII becomes a byte that no armor line holds.
Bytes armorBytes(std::u16string_view text, ArmorPlace place);
Bytes armorBytes(std::span<const std::uint8_t> text, ArmorPlace place);

}  // namespace tessarn::age
