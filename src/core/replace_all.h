// Replace-all: every occurrence of a pattern, left to right, the inserted text
// not scanned again by the same replacement.
#pragma once

#include "crypto/secure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarn::core {

using crypto::Text;

/// The first place at or after from where the bytes first and second stand side
/// by side, or size where there is none.
std::size_t findBytePair(const std::uint8_t* data, std::size_t size, std::size_t from,
                         std::uint8_t first, std::uint8_t second) noexcept;

/// Replaces every occurrence of pattern, scanning left to right; the scan
/// continues behind each replaced occurrence, so occurrences do not overlap and
/// inserted text is not scanned again by the same replacement.
Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement);
/// The same in place, on a window text or on the bytes of one (the patterns
/// are ASCII, so they match the same places in both); leaves the buffer
/// untouched when the pattern does not occur.
/// With scratch, the result is built there and swapped in: a loop that passes
/// the same scratch on every pass allocates only while the texts grow.
template <class Buffer, class Replacement>
void replaceAllIn(Buffer& text, std::u16string_view pattern, const Replacement& replacement,
                  Buffer& scratch) {
    if (pattern.empty()) return;
    using Unit = typename Buffer::value_type;
    const Unit first = static_cast<Unit>(pattern[0]);
    // The first unit by a plain scan, then the rest: the patterns are short.
    auto find = [&](auto from) {
        const auto last = text.end();
        if constexpr (sizeof(Unit) == 1) {
            // The in-loop passes: two-letter patterns in short byte strings, where
            // a scan of the first letter would stop, and mispredict, at every
            // sixteenth byte.
            if (pattern.size() == 2 && pattern[0] <= 0xFF && pattern[1] <= 0xFF) {
                const auto* data =
                    reinterpret_cast<const std::uint8_t*>(std::to_address(text.begin()));
                return text.begin() +
                       static_cast<std::ptrdiff_t>(findBytePair(
                           data, text.size(), static_cast<std::size_t>(from - text.begin()),
                           static_cast<std::uint8_t>(pattern[0]),
                           static_cast<std::uint8_t>(pattern[1])));
            }
        }
        for (;; ++from) {
            from = std::find(from, last, first);
            if (last - from < static_cast<std::ptrdiff_t>(pattern.size())) return last;
            if (std::equal(pattern.begin() + 1, pattern.end(), from + 1)) return from;
        }
    };
    auto at = find(text.begin());
    if (at == text.end()) return;  // most passes: nothing to rebuild
    Buffer& out = scratch;
    out.clear();
    out.reserve(text.size() + std::size(replacement) * 2);
    auto from = text.begin();
    do {
        out.insert(out.end(), from, at);
        out.insert(out.end(), std::begin(replacement), std::end(replacement));
        from = at + static_cast<std::ptrdiff_t>(pattern.size());
        at = find(from);
    } while (at != text.end());
    out.insert(out.end(), from, text.end());
    text.swap(out);
}

template <class Buffer, class Replacement>
void replaceAllIn(Buffer& text, std::u16string_view pattern, const Replacement& replacement) {
    Buffer scratch;
    replaceAllIn(text, pattern, replacement, scratch);
}

/// A fixed list of replacements run in turn on byte strings, each as
/// replaceAllIn would run it, with one scan to tell which patterns occur: a
/// pattern that does not occur leaves the text as it is, so only the patterns
/// found are replaced, and after each the rest are looked for again. The
/// in-loop passes of the key derivation run six two-letter patterns on short
/// hex texts, where most of the six do not occur in a pass. Where no
/// replacement can make a pattern (as with the in-loop presets) and no two
/// occurrences in a short text overlap, one scan finds every occurrence and
/// one copy replaces them all. Patterns other than two bytes each take the
/// plain replaceAllIn in turn.
class PairReplacements {
public:
    static constexpr std::size_t kMaxPairs = 16;

    /// Patterns and replacements in the order they run; both arrays must
    /// outlive this. More than kMaxPairs take the plain replaceAllIn in turn.
    PairReplacements(const std::u16string_view* patterns, const crypto::Bytes* replacements,
                     std::size_t count);

    void apply(crypto::Bytes& text, crypto::Bytes& scratch) const;

    /// Bit i set where pattern i occurs in data[0..size) (pair patterns only,
    /// at most kMaxPairs).
    std::uint32_t present(const std::uint8_t* data, std::size_t size) const noexcept;

    /// The longest text whose occurrences apply() can replace in one scan.
    static constexpr std::size_t kMaxOneScanBytes = 128;

private:
    std::uint32_t replacePair(std::size_t i, crypto::Bytes& text, crypto::Bytes& scratch) const;
    bool replaceInOneScan(crypto::Bytes& text, crypto::Bytes& scratch) const;

    std::size_t m_count;
    const std::u16string_view* m_patternList;
    const crypto::Bytes* m_replacementList;
    bool m_pairs = true;  // every pattern two bytes, at most kMaxPairs
    std::array<const crypto::Bytes*, kMaxPairs> m_replacements{};
    std::array<std::uint8_t, kMaxPairs> m_first{}, m_second{};
    std::array<std::uint32_t, kMaxPairs> m_inside{};  // the patterns in each replacement
    // No replacement can make a pattern: none is empty, none holds one, none
    // starts with a pattern's second letter or ends with a first letter.
    bool m_insulated = false;
    std::size_t m_mostGrowth = 0;  // the most bytes one replaced occurrence adds
    // Bit i of m_firstOf[b] (m_secondOf[b]) set where pattern i starts (ends) with b.
    std::array<std::uint32_t, 256> m_firstOf{}, m_secondOf{};
#if defined(__SSE2__)
    // The two letters of each pattern in every byte of a vector.
    __m128i m_firstVector[kMaxPairs]{}, m_secondVector[kMaxPairs]{};
#endif
};

}  // namespace tessarn::core
