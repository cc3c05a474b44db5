#include "crypto/hex.h"

namespace tessarn::crypto {
namespace {

int nibble(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Bytes hexEncode(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Bytes out(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(kDigits[data[i] >> 4]);
        out[2 * i + 1] = static_cast<std::uint8_t>(kDigits[data[i] & 0x0F]);
    }
    return out;
}

Bytes hexDecode(const std::uint8_t* data, std::size_t size) {
    Bytes out((size + 1) / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t at = 2 * i;
        const int hi = nibble(data[at]);
        const int lo = at + 1 < size ? nibble(data[at + 1]) : -1;
        out[i] = hi < 0 || lo < 0 ? 0xFF : static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

}  // namespace tessarn::crypto
