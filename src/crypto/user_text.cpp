/*
 * Translates a text, or gives its untranslated source if lookup throws.
 */
#include "crypto/user_text.h"

namespace tessarn::crypto {

const char* trOrSource(i18n::Text text) noexcept {
    try {
        return i18n::tr(text);
    } catch (...) {
        return text.source;
    }
}

}  // namespace tessarn::crypto
