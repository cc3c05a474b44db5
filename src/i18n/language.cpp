/*
 * Settles which translation the process speaks. The locale variables are first copied into a plain
 * struct, so the choice itself depends on its arguments alone and can be tried with made-up
 * environments. From the struct comes a list of names, the most wanted first, and the first one
 * that is shipped wins. Only useLocaleLanguage() changes state, by handing the result to
 * useLanguage().
 */
#include "i18n/language.h"

#include "i18n/translate.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tessarn::i18n {

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // getenv() gives null for an unset variable, which a std::string must not be built from; unset
    // and empty thus count the same in requested().
    return value ? value : "";
}

bool isSourceLocale(std::string_view locale) {
    // "C.UTF-8" is cut to "C" here.
    const std::string_view base = locale.substr(0, locale.find('.'));
    return locale.empty() || base == "C" || base == "POSIX";
}

// "de_DE.UTF-8@euro" -> "de_DE", then "de".
std::vector<std::string> namesOf(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> names;
    if (!name.empty()) names.emplace_back(name);
    const std::size_t underscore = name.find('_');
    if (underscore != std::string_view::npos) names.emplace_back(name.substr(0, underscore));
    return names;
}

std::vector<std::string> requested(const LocaleEnvironment& environment) {
    std::string locale = environment.lcAll;
    if (locale.empty()) locale = environment.lcMessages;
    if (locale.empty()) locale = environment.lang;
    if (isSourceLocale(locale)) return {};
    std::vector<std::string> names;
    std::string_view list = environment.language;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // LANGUAGE "de_AT:fr" with locale "it_IT" gives de_AT, de, fr, it_IT, it.
        for (std::string& name : namesOf(list.substr(0, colon))) names.push_back(std::move(name));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    for (std::string& name : namesOf(locale)) names.push_back(std::move(name));
    return names;
}

}  // namespace

LocaleEnvironment processLocale() {
    return {variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), variable("LANGUAGE")};
}

std::string chooseLanguage(const LocaleEnvironment& environment,
                           const std::vector<std::string>& shipped) {
    // With only "de" shipped, "fr:de" passes over fr and gives "de", while "en:de" stops at en and
    // gives "".
    for (const std::string& name : requested(environment)) {
        // English is the source: asking for it first means no translation.
        if (name == "en" || name.starts_with("en_")) return "";
        if (std::find(shipped.begin(), shipped.end(), name) != shipped.end()) return name;
    }
    return "";
}

std::string useLocaleLanguage() {
    std::string language = chooseLanguage(processLocale(), shippedLanguages());
    useLanguage(language);
    return language;
}

}  // namespace tessarn::i18n
