// The integer conversion of the Iter and Pin texts (and of every other number
// the window reads) on any text: it accepts exactly an optional sign and one or
// more decimal digits whose value fits in 32 bits, gives that value, and
// otherwise raises the conversion error that quotes the text.
#include "core/convert.h"
#include "crypto/codepage.h"
#include "fuzz_input.h"

#include <climits>
#include <optional>

namespace {

using namespace tessarn;
using crypto::Text;
using tessarn::fuzz::Input;

// The rule written out plainly, on a wide accumulator that cannot overflow.
std::optional<std::int32_t> reference(const Text& t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    if (i == t.size()) return std::nullopt;
    __int128 value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
        value = value * 10 + (t[i] - u'0');
        if (value > (__int128(1) << 40)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const Text text = in.text((in.byte() & 1) != 0);
    const auto expected = reference(text);
    try {
        const std::int32_t value = core::StrToInt(text);
        FUZZ_CHECK(expected && *expected == value);
        // The decimal form reads back to the same value.
        FUZZ_CHECK(core::StrToInt(core::IntToStr(value)) == value);
    } catch (const core::EConvertError& e) {
        FUZZ_CHECK(!expected);
        // The message quotes the text (as far as a U+0000 in it, where the
        // message's C string ends).
        const std::string message =
            "'" + crypto::utf16ToUtf8(text) + "' is not a valid integer value";
        FUZZ_CHECK(std::string(e.what()) == message.c_str());
    }
    return 0;
}
