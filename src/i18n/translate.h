// The one way a text that a user reads reaches its language. The source texts
// are English and stay in the code; translations/*.ts hold the other
// languages (Qt Linguist's format, kept up to date by
// scripts/update-translations) and are compiled into this library as a table,
// so the command line and the core need no Qt and no data file to speak them.
//
// A program chooses its language once, before it starts another thread; until
// then, and in the tests, every text is its English source.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessarn::i18n {

// A text marked for translation where it is defined (a table of captions) and
// translated where it is shown: TESSARN_TEXT("context", "source").
struct Text {
    const char* context;
    const char* source;
};
#define TESSARN_TEXT(context, source) (::tessarn::i18n::Text{context, source})

// The languages with a translation in this build ("de", ...), not counting
// English, which is the source.
std::vector<std::string> shippedLanguages();

// Makes every later tr() answer in `language` ("" or "en": the source texts).
// Returns false, and keeps the source texts, for a language this build does
// not ship.
bool useLanguage(std::string_view language);
std::string_view languageInUse();

// The translation of `source` in `context`, or `source` itself where the
// language in use has none. The answer lives as long as the program.
const char* tr(const char* context, const char* source);
std::u16string_view tr16(const char* context, const char* source);
inline const char* tr(Text text) {
    return tr(text.context, text.source);
}
inline std::u16string_view tr16(Text text) {
    return tr16(text.context, text.source);
}

// `text` with %1 ... %9 replaced by the arguments in their order; a
// translation may move them. A placeholder without an argument stays as it is.
std::string arg(std::string_view text, std::initializer_list<std::string_view> args);
std::u16string arg(std::u16string_view text, std::initializer_list<std::u16string_view> args);

}  // namespace tessarn::i18n
