// Which language the user's locale asks for, read as the C library reads the
// message locale: LC_ALL, else LC_MESSAGES, else LANG; a C or POSIX locale
// means the source texts (so a script that sets LC_ALL=C reads English), and
// otherwise GNU's LANGUAGE list, where set, comes first.
#pragma once

#include <string>
#include <vector>

namespace tessarn::i18n {

struct LocaleEnvironment {
    std::string lcAll;
    std::string lcMessages;
    std::string lang;
    std::string language;  // LANGUAGE: "de:fr"
};

LocaleEnvironment processLocale();

// The first of `shipped` the environment asks for ("de_DE.UTF-8" and "de"
// both ask for "de"), or "" for the source texts.
std::string chooseLanguage(const LocaleEnvironment& environment,
                           const std::vector<std::string>& shipped);

// What each program's main() does first: the process's locale chooses among
// the shipped languages, and useLanguage() takes the choice. Returns it ("":
// the source texts) for the window's Qt layer to load the same.
std::string useLocaleLanguage();

}  // namespace tessarn::i18n
