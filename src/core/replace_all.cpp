#include "core/replace_all.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarn::core {

std::size_t findBytePair(const std::uint8_t* data, std::size_t size, std::size_t from,
                         std::uint8_t first, std::uint8_t second) noexcept {
    std::size_t i = from;
#if defined(__SSE2__)
    // Sixteen places at a time: the byte there and the byte after it.
    const __m128i a = _mm_set1_epi8(static_cast<char>(first));
    const __m128i b = _mm_set1_epi8(static_cast<char>(second));
    for (; i + 17 <= size; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
        const int hits =
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, a), _mm_cmpeq_epi8(next, b)));
        if (hits) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
#endif
    for (; i + 1 < size; ++i)
        if (data[i] == first && data[i + 1] == second) return i;
    return size;
}

Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement) {
    Text out = text;
    replaceAllIn(out, pattern, replacement);
    return out;
}

}  // namespace tessarn::core
