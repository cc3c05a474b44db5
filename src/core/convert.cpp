/*
 * Converts between numbers and UTF-16 text. Parsing has one rule, held by TryStrToInt; StrToInt
 * adds the exception. Formatting goes through ASCII and widen, and tenthsText leaves the decimal
 * mark to the translation.
 */
#include "core/convert.h"

#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <climits>

namespace tessarn::core {

std::int32_t StrToInt(const Text& text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(i18n::arg(i18n::tr("core", "'%1' is not a valid integer value"),
                                      {crypto::utf16ToUtf8(text)}));
    return value;
}

bool TryStrToInt(const Text& text, std::int32_t& result) {
    auto fail = [] { return false; };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // Refuses an empty text as well as a lone sign.
    if (i == text.size()) return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return fail();
        value = value * 10 + (text[i] - u'0');
        // Lets 2147483648 through for the sign to settle below, and stops long inputs before value
        // can overflow.
        if (value > static_cast<long long>(INT32_MAX) + 1) return fail();
    }
    if (negative) value = -value;
    // "-2147483648" passes here, "2147483648" does not.
    if (value < INT32_MIN || value > INT32_MAX) return fail();
    result = static_cast<std::int32_t>(value);
    return true;
}

Text IntToStr(long long value) {
    return widen(std::to_string(value));
}

Text tenthsText(long long tenths) {
    //: A number with one decimal: %1 the whole part, %2 the tenths.
    return Text(
        i18n::arg(i18n::tr16("core", "%1.%2"), {IntToStr(tenths / 10), IntToStr(tenths % 10)}));
}

Text widen(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

}  // namespace tessarn::core
