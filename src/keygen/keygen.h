// Key generation: the constants that shape every derived key, and replace-all.
#pragma once

#include "app/window_state.h"
#include "app/work.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>

namespace tessarn::app {
class TTessarn;
}

namespace tessarn::keygen {

using app::Text;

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
template <class Buffer, class Replacement>
void replaceAllIn(Buffer& text, std::u16string_view pattern, const Replacement& replacement) {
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
    Buffer out;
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

struct Substitution {
    std::u16string_view pattern;
    std::u16string_view replacement;  // empty for stage 2: the special-character fields
};

// The constants of the system. Every derived key depends on them: two
// installations that are to read each other's messages need the same values,
// so they never change.
extern const std::array<std::u16string_view, 6> kInLoopPatterns;  // A1 .. A6
extern const std::array<Substitution, 34> kShapingStage1;
extern const std::array<std::u16string_view, 24> kShapingStage2;  // replaced by X1..X6 in turn
extern const std::array<Substitution, 20> kShapingStage3;
extern const std::array<Substitution, 46> kShapingStage4;

enum class KeyStyle { Paranoia = 0, LUKS = 1, VeraCrypt = 2, EasyMode = 3 };

struct KeyStyleInfo {
    app::Control button;
    char code;  // KeyStyleCode
    std::u16string_view status;
    std::array<std::u16string_view, 6> presets;  // X1 .. X6
};
extern const std::array<KeyStyleInfo, 4> kKeyStyles;

/// The check that opens "Initialize Keys" and "Add/Update Buddy": a password or
/// passphrase shorter than 10 UTF-16 units shows the warning, clears
/// KeysInitialized and returns false. Only the units before a U+0000 count:
/// the rest never reaches a derivation.
bool keyInputsLongEnough(app::TTessarn& window);

/// The check after it: a PIM under which a derivation of "Initialize Keys"
/// would run no iteration (below 1, or 33 x PIM wrapping below 1) leaves the
/// key independent of the password. It shows kPimTooSmallMessage, clears
/// KeysInitialized and returns false. A PIM that is no number passes here and
/// fails with the conversion error where the run first needs it.
bool pimIterates(app::TTessarn& window);

inline constexpr std::u16string_view kPimTooSmallMessage =
    u"Warning:\nThe PIM must be a number from 1 upwards.\nSTOPPING PROCESS NOW";

/// Seconds that one real "Initialize Keys" at PIM `pim` takes on this
/// computer, run on a window of its own (the salts, both loops, the final
/// derivation and the shaping, as the user's press runs them).
double secondsOfInitializeKeys(std::int32_t pim);
/// The PIM of that run for the estimate beside the PIM: big enough that the
/// salts are derived side by side as at every larger PIM, short enough
/// (some 20 to 30 ms) to run at start.
inline constexpr std::int32_t kCalibrationPim = 1000;
/// The estimate from one such run.
app::PimTimeEstimate measurePimTimes();

/// The shaping chain of the final key, with the special-character texts X1..X6.
Text shapeKey(Text key, const std::array<Text, 6>& specialCharacters);

}  // namespace tessarn::keygen
