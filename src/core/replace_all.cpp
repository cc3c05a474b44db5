#include "core/replace_all.h"

namespace tessarn::core {

Text replaceAll(const Text& text, std::u16string_view pattern, std::u16string_view replacement) {
    Text out = text;
    replaceAllIn(out, pattern, replacement);
    return out;
}

}  // namespace tessarn::core
