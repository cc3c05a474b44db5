// Key generation: the constants that shape every derived key, and replace-all.
#pragma once

#include "app/window_state.h"

#include <array>
#include <string_view>

namespace tessarn::keygen {

using app::Text;

/// Replaces every occurrence of pattern, scanning left to right; the scan
/// continues behind each replaced occurrence, so occurrences do not overlap and
/// inserted text is not scanned again by the same replacement.
Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement);
/// The same on the text in place; leaves it untouched when the pattern does not occur.
void replaceAllIn(Text& text, std::u16string_view pattern, std::u16string_view replacement);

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

/// The shaping chain of the final key, with the special-character texts X1..X6.
Text shapeKey(Text key, const std::array<Text, 6>& specialCharacters);

}  // namespace tessarn::keygen
