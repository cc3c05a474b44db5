/*
 * Replaces patterns in text, on a copy in replaceAll and in four ordered stages in shapeKey, each
 * stage working on the previous one's result.
 */
#include "keygen/keygen.h"

namespace tessarn::keygen {

Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement) {
    Text out = text;
    replaceAllIn(out, pattern, replacement);
    return out;
}

Text shapeKey(Text key, const std::array<Text, 6>& x) {
    for (const Substitution& s : kShapingStage1) replaceAllIn(key, s.pattern, s.replacement);
    // The six texts take turns by index: 7 % 6 is 1, which picks x[1].
    for (std::size_t i = 0; i < kShapingStage2.size(); ++i)
        replaceAllIn(key, kShapingStage2[i], x[i % 6]);
    for (const Substitution& s : kShapingStage3) replaceAllIn(key, s.pattern, s.replacement);
    for (const Substitution& s : kShapingStage4) replaceAllIn(key, s.pattern, s.replacement);
    return key;
}

}  // namespace tessarn::keygen
