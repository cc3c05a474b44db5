// The constants that shape every derived key: the in-loop patterns, the four
// shaping stages and the presets of the four key styles. Two installations
// that are to read each other's messages need the same values, so they never
// change.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tessarn::core {

struct Substitution {
    std::u16string_view pattern;
    std::u16string_view replacement;  // empty for stage 2: the special-character texts
};

extern const std::array<std::u16string_view, 6> kInLoopPatterns;  // A1 .. A6
extern const std::array<Substitution, 34> kShapingStage1;
extern const std::array<std::u16string_view, 24> kShapingStage2;  // replaced by X1..X6 in turn
extern const std::array<Substitution, 20> kShapingStage3;
extern const std::array<Substitution, 46> kShapingStage4;

enum class KeyStyle { Paranoia = 0, LUKS = 1, VeraCrypt = 2, EasyMode = 3 };

/// The six special-character texts X1..X6.
using SpecialCharacters = std::array<std::u16string_view, 6>;

struct KeyStylePreset {
    char code;  // the style's digit, as a profile stores it
    SpecialCharacters presets;
};

// The two VeraCrypt letters are Windows-1252 characters above 127 (U+00D8
// and U+00C6).
inline constexpr std::array<KeyStylePreset, 4> kKeyStylePresets = {{
    {'0', {u"!", u" #", u"%&*", u"+=42", u"@7~913", u"5^;:08"}},
    {'1', {u" -", u"_ ", u"#$%", u". ,", u"k7qz", u"RtY"}},
    {'2', {u"\u00D8", u"\u00C6", u"!", u"?", u"( )", u"="}},
    {'3', {u"2468", u"! - .", u"13579", u"KiT", u"*#+", u"%$&"}},
}};

constexpr const KeyStylePreset& presetOf(KeyStyle style) {
    return kKeyStylePresets[static_cast<std::size_t>(style)];
}

}  // namespace tessarn::core
