// The compiled translations, generated from translations/*.ts at build time
// (cmake/ts_table.py); only translate.cpp reads them.
#pragma once

#include <cstddef>

namespace tessarn::i18n::catalog {

struct Entry {
    const char* context;
    const char* source;
    const char* translation;
};

struct Language {
    const char* name;  // "de"
    const Entry* entries;
    std::size_t count;
};

extern const Language kLanguages[];
extern const std::size_t kLanguageCount;

}  // namespace tessarn::i18n::catalog
