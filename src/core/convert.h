#pragma once

#include "crypto/error.h"
#include "crypto/secure.h"

#include <cstdint>
#include <stdexcept>

namespace tessarn::core {

using crypto::Text;

/// The conversion error of a text that is no number.
class EConvertError : public crypto::ETessarn {
public:
    using ETessarn::ETessarn;
};

/// The characters a digits-only field takes by typing: ASCII 0 to 9.
constexpr bool isTypedDigit(char32_t ch) {
    return ch >= u'0' && ch <= u'9';
}

/// A signed 32-bit decimal with an optional sign and nothing else (no blanks,
/// no hex); anything else, out-of-range values included, raises
/// EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const Text& text);
/// The same rule without the error: false (and result untouched) for a text
/// that StrToInt refuses.
bool TryStrToInt(const Text& text, std::int32_t& result);

/// Decimal text of a number, as the length displays show it.
Text IntToStr(long long value);
/// A count of tenths (0 or more) with one decimal, as the language in use
/// writes it: 43 gives "4.3", in German "4,3".
Text tenthsText(long long tenths);

/// An ASCII text as a window text.
Text widen(std::string_view ascii);

}  // namespace tessarn::core
