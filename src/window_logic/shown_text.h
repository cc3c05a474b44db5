// Texts the window shows, in the language in use, as the record holds them.
#pragma once

#include "crypto/secure.h"
#include "i18n/translate.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace tessarn::app {

using crypto::Text;

/// A marked text (a status sentence, a caption) in the language in use.
inline Text shown(i18n::Text text) {
    return Text(i18n::tr16(text));
}

/// `format` (a translation) with %1 ... %9 filled in, as the record holds
/// texts; the plain intermediate copy is wiped, as what is filled in may come
/// from the message.
inline Text filled(std::u16string_view format, std::initializer_list<std::u16string_view> args) {
    std::u16string made = i18n::arg(format, args);
    Text out{std::u16string_view(made)};
    crypto::wipe(made);
    return out;
}

}  // namespace tessarn::app
