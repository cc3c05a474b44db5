#include "keygen/keygen.h"

namespace tessarn::keygen {

Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement) {
    if (pattern.empty()) return text;
    Text out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const auto at = std::u16string_view(text).find(pattern, from);
        if (at == std::u16string_view::npos) break;
        out.append(text, from, at - from);
        out.append(replacement);
        from = at + pattern.size();
    }
    if (from == 0) return text;
    out.append(text, from, Text::npos);
    return out;
}

Text shapeKey(Text key, const std::array<Text, 6>& x) {
    for (const Substitution& s : kShapingStage1) key = replaceAll(key, s.pattern, s.replacement);
    for (std::size_t i = 0; i < kShapingStage2.size(); ++i)
        key = replaceAll(key, kShapingStage2[i], x[i % 6]);
    for (const Substitution& s : kShapingStage3) key = replaceAll(key, s.pattern, s.replacement);
    for (const Substitution& s : kShapingStage4) key = replaceAll(key, s.pattern, s.replacement);
    return key;
}

}  // namespace tessarn::keygen
