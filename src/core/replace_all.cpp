#include "core/replace_all.h"

#include <algorithm>
#include <cstring>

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

PairReplacements::PairReplacements(const std::u16string_view* patterns,
                                   const crypto::Bytes* replacements, std::size_t count)
    : m_count(count), m_patternList(patterns), m_replacementList(replacements) {
    if (count > kMaxPairs) {
        m_pairs = false;
        return;
    }
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::u16string_view p = patterns[i];
        m_replacements[i] = &replacements[i];
        if (p.size() != 2 || p[0] > 0xFF || p[1] > 0xFF) {
            m_pairs = false;
            continue;
        }
        m_first[i] = static_cast<std::uint8_t>(p[0]);
        m_second[i] = static_cast<std::uint8_t>(p[1]);
        m_firstOf[m_first[i]] |= 1u << i;
        m_secondOf[m_second[i]] |= 1u << i;
#if defined(__SSE2__)
        m_firstVector[i] = _mm_set1_epi8(static_cast<char>(m_first[i]));
        m_secondVector[i] = _mm_set1_epi8(static_cast<char>(m_second[i]));
#endif
    }
    if (!m_pairs) return;
    m_insulated = true;
    for (std::size_t i = 0; i < m_count; ++i) {
        const crypto::Bytes& r = *m_replacements[i];
        m_inside[i] = present(r.data(), r.size());
        m_insulated = m_insulated && !r.empty() && m_inside[i] == 0 && m_secondOf[r.front()] == 0 &&
                      m_firstOf[r.back()] == 0;
        if (r.size() > 2) m_mostGrowth = std::max(m_mostGrowth, r.size() - 2);
    }
}

namespace {

#if defined(__SSE2__)
// Where the pair (first, second) stands among sixteen places: the bytes here
// and the bytes after them (next).
inline __m128i pairAt(__m128i here, __m128i next, __m128i first, __m128i second) noexcept {
    return _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second));
}

// Calls visit(here, next, from) for every sixteen places of data[0..size),
// size >= 2 (a place: a byte and the one after it), the last sixteen counted
// from the end, so some places come twice (which neither the presence of a
// pattern nor a set of places minds); a text of fewer than seventeen bytes as
// one visit of a copy padded with zeros. Returns the places of a visit that
// lie in the text.
template <class Visit>
inline std::uint32_t forEachSixteenPlaces(const std::uint8_t* data, std::size_t size,
                                          Visit visit) noexcept {
    auto visitAt = [&](const std::uint8_t* at, std::size_t from) {
        visit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), from);
    };
    if (size < 17) {
        alignas(16) std::uint8_t padded[32] = {};
        for (std::size_t i = 0; i < size; ++i) padded[i] = data[i];
        visitAt(padded, 0);
        return (1u << (size - 1)) - 1;
    }
    std::size_t i = 0;
    for (; i + 17 <= size; i += 16) visitAt(data + i, i);
    if (i + 1 < size) visitAt(data + size - 17, size - 17);
    return 0xFFFF;
}

// N patterns known when compiled (0: count of them), so that the six of the
// key loops are compared in registers.
template <std::size_t N>
std::uint32_t pairsIn(const std::uint8_t* data, std::size_t size, const __m128i* first,
                      const __m128i* second, std::size_t count) noexcept {
    if (size < 2) return 0;
    __m128i hits[N ? N : PairReplacements::kMaxPairs];
    const std::size_t n = N ? N : count;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < n; ++k) hits[k] = _mm_setzero_si128();
    const std::uint32_t places =
        forEachSixteenPlaces(data, size, [&](__m128i here, __m128i next, std::size_t) {
#pragma GCC unroll 16
            for (std::size_t k = 0; k < n; ++k)
                hits[k] = _mm_or_si128(hits[k], pairAt(here, next, first[k], second[k]));
        });
    std::uint32_t found = 0;
#pragma GCC unroll 16
    for (std::size_t k = 0; k < n; ++k)
        if (static_cast<std::uint32_t>(_mm_movemask_epi8(hits[k])) & places) found |= 1u << k;
    return found;
}

// Places 0..127 of a text, a bit each.
struct Places {
    std::uint64_t low = 0, high = 0;

    // Sets the places from..from + 15 where bits has bits 0..15 set (from <= 112).
    void mark(std::uint64_t bits, std::size_t from) noexcept {
        if (from >= 64) {
            high |= bits << (from - 64);
            return;
        }
        low |= bits << from;
        if (from > 48) high |= bits >> (64 - from);
    }
    bool any() const noexcept { return (low | high) != 0; }
    bool anyTwoSideBySide() const noexcept {
        return ((low & (low >> 1)) | (high & (high >> 1)) | ((low >> 63) & high)) != 0;
    }
    // The first place set, which it clears; any() must hold.
    std::size_t takeFirst() noexcept {
        if (low) {
            const auto at = static_cast<std::size_t>(__builtin_ctzll(low));
            low &= low - 1;
            return at;
        }
        const auto at = static_cast<std::size_t>(__builtin_ctzll(high));
        high &= high - 1;
        return 64 + at;
    }
};

// The places of data[0..size), size <= 128, where any of the pairs stands.
template <std::size_t N>
Places placesOfPairs(const std::uint8_t* data, std::size_t size, const __m128i* first,
                     const __m128i* second, std::size_t count) noexcept {
    Places places;
    if (size < 2) return places;
    const std::size_t n = N ? N : count;
    const std::uint32_t inText =
        forEachSixteenPlaces(data, size, [&](__m128i here, __m128i next, std::size_t from) {
            __m128i hits = _mm_setzero_si128();
#pragma GCC unroll 16
            for (std::size_t k = 0; k < n; ++k)
                hits = _mm_or_si128(hits, pairAt(here, next, first[k], second[k]));
            places.mark(static_cast<std::uint32_t>(_mm_movemask_epi8(hits)), from);
        });
    places.low &= inText | ~std::uint64_t{0xFFFF};  // a short text's one visit
    return places;
}

// memcpy for the pieces of the one-scan rebuild: of a length the compiler
// knows to be short it makes a rep movs, whose start-up takes longer than such
// a copy. Reads and writes stay within [src, src + n) and [dst, dst + n).
inline __attribute__((always_inline)) void copyShort(std::uint8_t* dst, const std::uint8_t* src,
                                                     std::size_t n) noexcept {
    auto copyAt = [&](auto word, std::size_t at) {
        std::memcpy(&word, src + at, sizeof word);
        std::memcpy(dst + at, &word, sizeof word);
    };
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16) copyAt(_mm_setzero_si128(), i);
        copyAt(_mm_setzero_si128(), n - 16);
    } else if (n >= 8) {
        copyAt(std::uint64_t{}, 0);
        copyAt(std::uint64_t{}, n - 8);
    } else if (n >= 4) {
        copyAt(std::uint32_t{}, 0);
        copyAt(std::uint32_t{}, n - 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}
#endif

}  // namespace

std::uint32_t PairReplacements::present(const std::uint8_t* data, std::size_t size) const noexcept {
#if defined(__SSE2__)
    if (m_count == 6) return pairsIn<6>(data, size, m_firstVector, m_secondVector, m_count);
    return pairsIn<0>(data, size, m_firstVector, m_secondVector, m_count);
#else
    std::uint32_t found = 0;
    for (std::size_t i = 0; i + 1 < size; ++i)
        for (std::size_t k = 0; k < m_count; ++k)
            if (data[i] == m_first[k] && data[i + 1] == m_second[k]) found |= 1u << k;
    return found;
#endif
}

// replaceAllIn for the pair pattern i, which occurs in text (or, rarely, no
// longer does). Returns the patterns that may have come about: those in the
// replacement and those across the places where a copied piece of the text
// and an inserted replacement meet (every other pair of neighbouring bytes
// stood side by side before).
std::uint32_t PairReplacements::replacePair(std::size_t i, crypto::Bytes& text,
                                            crypto::Bytes& scratch) const {
    const crypto::Bytes& r = *m_replacements[i];
    const std::uint8_t* data = text.data();
    const std::size_t size = text.size();
    // At most size / 2 occurrences, each two bytes into r.size().
    scratch.resize(size + (r.size() > 2 ? size / 2 * (r.size() - 2) : 0));
    std::uint8_t* const begin = scratch.data();
    std::uint8_t* out = begin;
    constexpr std::size_t kMaxSeams = 64;
    std::size_t seams[kMaxSeams];
    std::size_t seamCount = 0;
    bool manySeams = false;
    auto seam = [&] {
        if (seamCount < kMaxSeams)
            seams[seamCount++] = static_cast<std::size_t>(out - begin);
        else
            manySeams = true;
    };
    std::size_t from = 0;
    for (std::size_t at = findBytePair(data, size, 0, m_first[i], m_second[i]); at < size;
         at = findBytePair(data, size, from, m_first[i], m_second[i])) {
        std::memcpy(out, data + from, at - from);
        out += at - from;
        seam();
        if (!r.empty()) std::memcpy(out, r.data(), r.size());
        out += r.size();
        seam();
        from = at + 2;
    }
    std::memcpy(out, data + from, size - from);
    out += size - from;
    const auto length = static_cast<std::size_t>(out - begin);
    std::uint32_t made = m_inside[i];
    if (manySeams) {
        made = present(begin, length);
    } else {
        for (std::size_t k = 0; k < seamCount; ++k) {
            const std::size_t at = seams[k];
            if (at > 0 && at < length) made |= m_firstOf[begin[at - 1]] & m_secondOf[begin[at]];
        }
    }
    scratch.resize(length);
    text.swap(scratch);
    return made;
}

// Where no replacement can make a pattern and no two occurrences overlap,
// each pattern's pass replaces exactly the occurrences the text had before
// the passes, so all of them can be replaced in one scan. Returns false
// (text untouched) where that does not hold.
bool PairReplacements::replaceInOneScan(crypto::Bytes& text, crypto::Bytes& scratch) const {
#if defined(__SSE2__)
    const std::uint8_t* data = text.data();
    const std::size_t size = text.size();
    if (!m_insulated || size > kMaxOneScanBytes) return false;
    Places places = m_count == 6
                        ? placesOfPairs<6>(data, size, m_firstVector, m_secondVector, m_count)
                        : placesOfPairs<0>(data, size, m_firstVector, m_secondVector, m_count);
    if (!places.any()) return true;
    if (places.anyTwoSideBySide()) return false;  // such occurrences overlap
    // Built in scratch, which keeps its size from pass to pass (so it is not
    // filled again each time it grows), and copied back.
    const std::size_t room = size + size / 2 * m_mostGrowth;
    if (scratch.size() < room) scratch.resize(room);
    std::uint8_t* const begin = scratch.data();
    std::uint8_t* out = begin;
    std::size_t from = 0;
    do {
        const std::size_t at = places.takeFirst();
        // Where patterns repeat, the first of them is the one whose pass replaces it.
        const std::uint32_t which = m_firstOf[data[at]] & m_secondOf[data[at + 1]];
        const crypto::Bytes& r = *m_replacements[static_cast<std::size_t>(__builtin_ctz(which))];
        copyShort(out, data + from, at - from);
        out += at - from;
        copyShort(out, r.data(), r.size());
        out += r.size();
        from = at + 2;
    } while (places.any());
    copyShort(out, data + from, size - from);
    out += size - from;
    const auto length = static_cast<std::size_t>(out - begin);
    text.resize(length);
    copyShort(text.data(), begin, length);
    return true;
#else
    (void)text;
    (void)scratch;
    return false;
#endif
}

void PairReplacements::apply(crypto::Bytes& text, crypto::Bytes& scratch) const {
    if (replaceInOneScan(text, scratch)) return;
    if (!m_pairs) {
        for (std::size_t i = 0; i < m_count; ++i)
            replaceAllIn(text, m_patternList[i], m_replacementList[i], scratch);
        return;
    }
    // found holds every later pattern that occurs, and maybe one that no
    // longer does (a replacement took a letter of it): its replaceAllIn then
    // finds nothing and leaves the text as it is.
    std::uint32_t found = present(text.data(), text.size());
    for (std::size_t i = 0; i < m_count && found >> i; ++i) {
        if (!(found >> i & 1)) continue;
        found = (found | replacePair(i, text, scratch)) & ~((2u << i) - 1);
    }
}

Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement) {
    Text out = text;
    replaceAllIn(out, pattern, replacement);
    return out;
}

}  // namespace tessarn::core
