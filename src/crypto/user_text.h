// Texts that a user reads, as the layers below the window define them: marked
// where they are defined, read in the language in use where they are used.
#pragma once

#include "i18n/translate.h"

#include <string_view>

namespace tessarn::crypto {

/// A message defined once and used by several layers (a refusal, a box's
/// text): TESSARN_TEXT marks it, and each use as a text reads it in the
/// language in use at that moment, so a constant defined before a program
/// chooses its language still speaks it.
struct UserText : i18n::Text {
    operator std::u16string_view() const { return i18n::tr16(*this); }
    const char* utf8() const { return i18n::tr(*this); }
};

/// i18n::tr for a text made where memory has just run out: the source
/// itself when even the lookup cannot have memory.
const char* trOrSource(i18n::Text text) noexcept;

}  // namespace tessarn::crypto
