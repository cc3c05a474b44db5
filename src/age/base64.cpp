#include "age/base64.h"

#include <array>

namespace tessarn::age {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeValues() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint8_t, 256> kValues = makeValues();

}  // namespace

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size, Padding padding) {
    out.reserve(out.size() + base64Length(size, padding));
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = std::uint32_t(data[i]) << 16 | std::uint32_t(data[i + 1]) << 8 |
                                std::uint32_t(data[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = size - i;
    if (rest == 0) return;
    std::uint32_t v = std::uint32_t(data[i]) << 16;
    if (rest == 2) v |= std::uint32_t(data[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    if (rest == 2) out += kAlphabet[(v >> 6) & 63];
    if (padding == Padding::Required) out.append(3 - rest, '=');
}

std::string base64(const std::uint8_t* data, std::size_t size, Padding padding) {
    std::string out;
    appendBase64(out, data, size, padding);
    return out;
}

bool decodeBase64(std::string_view text, Padding padding, crypto::Bytes& out) {
    std::size_t pad = 0;
    if (padding == Padding::Required) {
        if (text.size() % 4 != 0) return false;
        while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
        text.remove_suffix(pad);
    }
    // A lone character past whole groups encodes no byte.
    const std::size_t tail = text.size() % 4;
    if (tail == 1) return false;
    const std::size_t start = out.size();
    out.reserve(start + text.size() / 4 * 3 + 2);
    std::uint32_t v = 0;
    std::size_t count = 0;
    for (char c : text) {
        const std::uint8_t value = kValues[static_cast<unsigned char>(c)];
        if (value == kInvalid) {
            out.resize(start);
            return false;
        }
        v = v << 6 | value;
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(v >> 16));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
            out.push_back(static_cast<std::uint8_t>(v));
            v = 0;
            count = 0;
        }
    }
    // The padding must be exactly what the encoder writes for the tail.
    if (padding == Padding::Required && pad != (tail == 0 ? 0 : 4 - tail)) {
        out.resize(start);
        return false;
    }
    if (tail == 2) {
        if (v & 0xF) {
            out.resize(start);
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(v >> 4));
    } else if (tail == 3) {
        if (v & 0x3) {
            out.resize(start);
            return false;
        }
        out.push_back(static_cast<std::uint8_t>(v >> 10));
        out.push_back(static_cast<std::uint8_t>(v >> 2));
    }
    return true;
}

}  // namespace tessarn::age
