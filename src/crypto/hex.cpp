#include "crypto/hex.h"

#include <array>
#include <cstring>

namespace tessarn::crypto {
namespace {

// Both digits of every byte, in memory order, so that encoding stores two
// characters per table look-up.
constexpr std::array<std::array<std::uint8_t, 2>, 256> kDigitPairs = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<std::uint8_t, 2>, 256> t{};
    for (std::size_t i = 0; i < 256; ++i)
        t[i] = {static_cast<std::uint8_t>(kDigits[i >> 4]),
                static_cast<std::uint8_t>(kDigits[i & 0x0F])};
    return t;
}();

// The value of a hex digit, 0xFF for anything else.
constexpr std::array<std::uint8_t, 256> kNibbles = [] {
    std::array<std::uint8_t, 256> t{};
    for (auto& v : t) v = 0xFF;
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return t;
}();

std::uint8_t pairValue(std::uint8_t hi, std::uint8_t lo) {
    const std::uint8_t h = kNibbles[hi], l = kNibbles[lo];
    return (h | l) > 0x0F ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(h << 4 | l);
}

}  // namespace

void hexEncodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + 2 * size);
    std::uint8_t* dst = out.data() + at;
    for (std::size_t i = 0; i < size; ++i, dst += 2)
        std::memcpy(dst, kDigitPairs[data[i]].data(), 2);
}

void hexDecodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + (size + 1) / 2);
    std::uint8_t* dst = out.data() + at;
    const std::size_t pairs = size / 2;
    for (std::size_t i = 0; i < pairs; ++i) dst[i] = pairValue(data[2 * i], data[2 * i + 1]);
    if (size % 2 != 0) dst[pairs] = 0xFF;
}

Bytes hexEncode(const std::uint8_t* data, std::size_t size) {
    Bytes out;
    hexEncodeAppend(data, size, out);
    return out;
}

Bytes hexDecode(const std::uint8_t* data, std::size_t size) {
    Bytes out;
    hexDecodeAppend(data, size, out);
    return out;
}

}  // namespace tessarn::crypto
