#include "crypto/hex.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    for (std::size_t c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (std::size_t c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    for (std::size_t c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return t;
}();

std::uint8_t pairValue(std::uint8_t hi, std::uint8_t lo) {
    const std::uint8_t h = kNibbles[hi], l = kNibbles[lo];
    return (h | l) > 0x0F ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(h << 4 | l);
}

// The byte of every pair of characters, indexed by the first one times 256
// plus the second: one look-up a byte for texts of hundreds of megabytes.
const std::array<std::uint8_t, 65536>& pairTable() {
    static const auto table = [] {
        std::array<std::uint8_t, 65536> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = pairValue(static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i));
        return t;
    }();
    return table;
}

#if defined(__SSE2__)
// Sixteen bytes to 32 digits: the nibbles side by side, each turned into "0"
// to "9" or "A" to "F" by adding "0", and 7 more above 9.
void encode16(const std::uint8_t* in, std::uint8_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i mask = _mm_set1_epi8(0x0F);
    const __m128i hi = _mm_and_si128(_mm_srli_epi16(v, 4), mask);
    const __m128i lo = _mm_and_si128(v, mask);
    auto digits = [](__m128i n) {
        const __m128i letters =
            _mm_and_si128(_mm_cmpgt_epi8(n, _mm_set1_epi8(9)), _mm_set1_epi8(7));
        return _mm_add_epi8(_mm_add_epi8(n, _mm_set1_epi8('0')), letters);
    };
    const __m128i h = digits(hi), l = digits(lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(h, l));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi8(h, l));
}

// Sixteen hex digits to 8 bytes; false, with nothing written, when any of the
// sixteen characters is no hex digit (the caller then goes pair by pair).
bool decode16(const std::uint8_t* in, std::uint8_t* out) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // Unsigned "at most" by way of the minimum: d <= 9 for "0".."9", and
    // u <= 5 for "a".."f" and (with bit 0x20 set) "A".."F".
    const __m128i d = _mm_sub_epi8(c, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i u = _mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(u, _mm_set1_epi8(5)), u);
    if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF) return false;
    const __m128i nibbles = _mm_or_si128(
        _mm_and_si128(isDigit, d), _mm_and_si128(isLetter, _mm_add_epi8(u, _mm_set1_epi8(10))));
    // Each 16-bit lane holds a pair, its first digit in the low byte.
    const __m128i high = _mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0x00FF)), 4);
    const __m128i bytes = _mm_or_si128(high, _mm_srli_epi16(nibbles, 8));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
    return true;
}
#endif

}  // namespace

void hexEncodeTo(const std::uint8_t* data, std::size_t size, std::uint8_t* dst) noexcept {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16, dst += 32) encode16(data + i, dst);
#endif
    for (; i < size; ++i, dst += 2) std::memcpy(dst, kDigitPairs[data[i]].data(), 2);
}

void hexEncodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + 2 * size);
    hexEncodeTo(data, size, out.data() + at);
}

void hexDecodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out) {
    const std::size_t at = out.size();
    out.resize(at + (size + 1) / 2);
    std::uint8_t* dst = out.data() + at;
    const std::size_t pairs = size / 2;
    const std::uint8_t* table = pairTable().data();
    std::size_t i = 0;
#if defined(__SSE2__)
    while (i + 8 <= pairs) {
        if (decode16(data + 2 * i, dst + i)) {
            i += 8;
            continue;
        }
        for (const std::size_t stop = i + 8; i < stop; ++i)
            dst[i] = table[static_cast<std::size_t>(data[2 * i]) << 8 | data[2 * i + 1]];
    }
#endif
    for (; i < pairs; ++i)
        dst[i] = table[static_cast<std::size_t>(data[2 * i]) << 8 | data[2 * i + 1]];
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
