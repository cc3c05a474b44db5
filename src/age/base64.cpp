/*
 * Converts between bytes and base64 through two tables built at compile time, one giving character
 * pairs for encoding and one giving values for decoding. The pointer-based functions do the
 * conversion into room the caller provides; the string and Bytes versions size their output, call
 * them and, when decoding, trim it afterwards. The decoder works on whole groups of four and then
 * on a tail of two or three characters, and reports malformed text by its return value instead of
 * throwing.
 */
#include "age/base64.h"

#include <array>
#include <cstring>

namespace tessarn::age {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

// Maps each byte value to its 6 bits, 'A' to 0 and '/' to 63. Everything else, '=' included, stays
// kInvalid, so padding in the middle of a text is refused by the lookup alone.
constexpr std::array<std::uint8_t, 256> makeValues() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint8_t, 256> kValues = makeValues();

// Two characters for every 12 bits: half the lookups of one a character,
// which the armor of a big message notices.
constexpr std::array<char, 2 * 4096> makePairs() {
    // The index is 12 bits, the upper 6 choosing the first character: 0x4D6 splits into 19 and 22,
    // giving "TW".
    std::array<char, 2 * 4096> pairs{};
    for (std::size_t v = 0; v < 4096; ++v) {
        pairs[2 * v] = kAlphabet[v >> 6];
        pairs[2 * v + 1] = kAlphabet[v & 63];
    }
    return pairs;
}
constexpr std::array<char, 2 * 4096> kPairs = makePairs();

}  // namespace

void encodeBase64To(char* out, const std::uint8_t* data, std::size_t size, Padding padding) {
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = std::uint32_t(data[i]) << 16 | std::uint32_t(data[i + 1]) << 8 |
                                std::uint32_t(data[i + 2]);
        // Three bytes make two 12-bit indices: "Man" is 0x4D616E, so 0x4D6 gives "TW" and 0x16E
        // gives "Fu".
        std::memcpy(out, &kPairs[2 * (v >> 12)], 2);
        std::memcpy(out + 2, &kPairs[2 * (v & 4095)], 2);
        out += 4;
    }
    const std::size_t rest = size - i;
    if (rest == 0) return;
    // One or two bytes left over are placed as if zero bytes followed, so the unused low bits of
    // the last character are zero, as the decoder demands. "M" alone becomes "TQ", plus "==" when
    // padded.
    std::uint32_t v = std::uint32_t(data[i]) << 16;
    if (rest == 2) v |= std::uint32_t(data[i + 1]) << 8;
    *out++ = kAlphabet[v >> 18];
    *out++ = kAlphabet[(v >> 12) & 63];
    if (rest == 2) *out++ = kAlphabet[(v >> 6) & 63];
    if (padding == Padding::Required)
        for (std::size_t p = rest; p < 3; ++p) *out++ = '=';
}

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size, Padding padding) {
    const std::size_t at = out.size();
    out.resize(at + base64Length(size, padding));
    encodeBase64To(out.data() + at, data, size, padding);
}

std::string base64(const std::uint8_t* data, std::size_t size, Padding padding) {
    std::string out;
    appendBase64(out, data, size, padding);
    return out;
}

// Bytes of earlier groups are already in `out` when a later one fails, so on kNotBase64 the caller
// must discard what was written. Empty text is valid and yields 0.
std::size_t decodeBase64To(std::string_view text, Padding padding, std::uint8_t* out) {
    std::size_t pad = 0;
    if (padding == Padding::Required) {
        if (text.size() % 4 != 0) return kNotBase64;
        while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
        text.remove_suffix(pad);
    }
    // A lone character past whole groups encodes no byte.
    const std::size_t tail = text.size() % 4;
    // Six bits are less than a byte, so a length such as 5 is refused.
    if (tail == 1) return kNotBase64;
    // The padding must be exactly what the encoder writes for the tail.
    if (padding == Padding::Required && pad != (tail == 0 ? 0 : 4 - tail)) return kNotBase64;
    const std::uint8_t* start = out;
    const char* c = text.data();
    const char* const whole = c + (text.size() - tail);
    for (; c != whole; c += 4) {
        const std::uint32_t a = kValues[static_cast<unsigned char>(c[0])];
        const std::uint32_t b = kValues[static_cast<unsigned char>(c[1])];
        const std::uint32_t d = kValues[static_cast<unsigned char>(c[2])];
        const std::uint32_t e = kValues[static_cast<unsigned char>(c[3])];
        // Valid values are at most 63 and leave the top two bits clear, so one test covers all
        // four characters.
        if ((a | b | d | e) & 0xC0) return kNotBase64;  // kInvalid has those bits
        const std::uint32_t v = a << 18 | b << 12 | d << 6 | e;
        *out++ = static_cast<std::uint8_t>(v >> 16);
        *out++ = static_cast<std::uint8_t>(v >> 8);
        *out++ = static_cast<std::uint8_t>(v);
    }
    if (tail != 0) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < tail; ++k) {
            const std::uint8_t value = kValues[static_cast<unsigned char>(c[k])];
            if (value == kInvalid) return kNotBase64;
            v = v << 6 | value;
        }
        // Unused bits must be zero: no second spelling of the same bytes.
        if (tail == 2) {
            // Two characters hold 12 bits, 8 of them data: "TQ" gives 0x4D0 and the byte 0x4D,
            // while "TR" gives 0x4D1 and is refused.
            if (v & 0xF) return kNotBase64;
            *out++ = static_cast<std::uint8_t>(v >> 4);
        } else {
            // Three characters hold 18 bits, 16 of them data, which leaves two that must be zero.
            if (v & 0x3) return kNotBase64;
            *out++ = static_cast<std::uint8_t>(v >> 10);
            *out++ = static_cast<std::uint8_t>(v >> 2);
        }
    }
    return static_cast<std::size_t>(out - start);
}

bool decodeBase64(std::string_view text, Padding padding, crypto::Bytes& out) {
    const std::size_t start = out.size();
    // Room for the largest result, three bytes a group and two for a tail. It is cut to the
    // decoded length afterwards, or back to the old size on failure, so earlier content stays.
    out.resize(start + text.size() / 4 * 3 + 2);
    const std::size_t n = decodeBase64To(text, padding, out.data() + start);
    out.resize(n == kNotBase64 ? start : start + n);
    return n != kNotBase64;
}

}  // namespace tessarn::age
