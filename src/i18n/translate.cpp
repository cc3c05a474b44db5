/*
 * Looks up the program's texts in the language in use and fills in their arguments. useLanguage()
 * copies one catalog language into a hash table keyed by context and source, with the UTF-16 form
 * made in advance; tr() and tr16() then search that table and fall back to the source text. The
 * table is read without a lock, so it has to be complete before other threads ask. The UTF-16
 * fallback is converted on demand and therefore has a lock of its own.
 */
#include "i18n/translate.h"

#include "i18n/catalog.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace tessarn::i18n {

namespace {

// utf8 points into the catalog's own text, while utf16 is owned here: a view that tr16() took from
// it holds until useLanguage() replaces the table.
struct Translation {
    const char* utf8;
    std::u16string utf16;
};

// The table of the language in use, built once by useLanguage() before the
// program starts its threads; tr() only reads it.
struct Active {
    std::string language;
    std::unordered_map<std::string, Translation> texts;
};

Active& active() {
    static Active table;
    return table;
}

std::string keyOf(const char* context, const char* source) {
    std::string key(context);
    // The separator keeps pairs apart: without it, "ab" + "c" and "a" + "bc" would be one key.
    key += '\x04';
    key += source;
    return key;
}

// The texts are the program's own (checked by the translation test), so a
// byte that is not UTF-8 becomes U+FFFD rather than a failure.
std::u16string utf16Of(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80       ? 1
                           : lead >> 5 == 6  ? 2
                           : lead >> 4 == 14 ? 3
                           : lead >> 3 == 30 ? 4
                                             : 0;
        // A stray continuation byte has no length, and a sequence cut off by the end of the text
        // does not fit. Either way one byte is consumed, so the loop moves on and the next byte is
        // judged afresh.
        if (length == 0 || i + length > text.size()) {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For C3 A9: 0xC3 & 0x1F is 3, and 3 << 6
        // | 0x29 gives U+00E9.
        char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        // Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, which gives
        // D83D and DE00.
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

const Translation* find(const char* context, const char* source) {
    const Active& table = active();
    // With the source texts in use there is nothing to find, so no key is built.
    if (table.texts.empty()) return nullptr;
    const auto found = table.texts.find(keyOf(context, source));
    return found == table.texts.end() ? nullptr : &found->second;
}

// Source texts asked for as UTF-16, converted once each; node-based, so an
// answer stays where it is while others are added.
std::u16string_view sourceUtf16(const char* source) {
    static std::mutex guard;
    static std::map<std::string, std::u16string, std::less<>> converted;
    // Any thread may be the first to ask for a text, so the search and the insertion happen under
    // one lock.
    const std::lock_guard lock(guard);
    auto found = converted.find(std::string_view(source));
    if (found == converted.end()) found = converted.emplace(source, utf16Of(source)).first;
    return found->second;
}

template <typename Char>
std::basic_string<Char> substitute(std::basic_string_view<Char> text,
                                   std::initializer_list<std::basic_string_view<Char>> args) {
    std::basic_string<Char> out;
    out.reserve(text.size());
    // Only `text` is scanned, so a "%1" inside an argument stays as it is. "%2 of %1" with "3" and
    // "10" gives "10 of 3"; "%10" is %1 followed by a 0.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        const std::size_t index = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
        if (placeholder && index < args.size()) {
            out += *(args.begin() + index);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> shippedLanguages() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < catalog::kLanguageCount; ++i)
        names.emplace_back(catalog::kLanguages[i].name);
    return names;
}

bool useLanguage(std::string_view language) {
    Active& table = active();
    // Emptied before the search, so an unknown language ends with the source texts and not with
    // the previous language.
    table = Active{};
    if (language.empty() || language == "en") return true;
    for (std::size_t i = 0; i < catalog::kLanguageCount; ++i) {
        const catalog::Language& entry = catalog::kLanguages[i];
        // Names must match exactly: "de_DE" does not find "de", which is why chooseLanguage()
        // shortens locales first.
        if (language != entry.name) continue;
        table.language = entry.name;
        for (std::size_t k = 0; k < entry.count; ++k) {
            const catalog::Entry& text = entry.entries[k];
            // emplace() keeps the first entry where a context and source occur twice.
            table.texts.emplace(keyOf(text.context, text.source),
                                Translation{text.translation, utf16Of(text.translation)});
        }
        return true;
    }
    return false;
}

// Empty while the source texts are in use, after useLanguage("en") as well.
std::string_view languageInUse() {
    return active().language;
}

const char* tr(const char* context, const char* source) {
    const Translation* found = find(context, source);
    return found ? found->utf8 : source;
}

std::u16string_view tr16(const char* context, const char* source) {
    const Translation* found = find(context, source);
    return found ? std::u16string_view(found->utf16) : sourceUtf16(source);
}

std::string arg(std::string_view text, std::initializer_list<std::string_view> args) {
    return substitute(text, args);
}

std::u16string arg(std::u16string_view text, std::initializer_list<std::u16string_view> args) {
    return substitute(text, args);
}

}  // namespace tessarn::i18n
