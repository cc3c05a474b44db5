/*
 * Checks how the interface language is picked from the environment and how texts are then looked
 * up and filled in. A table of LC_ALL, LC_MESSAGES, LANG and LANGUAGE values goes through
 * chooseLanguage with two shipped languages, where an empty result stands for the untranslated
 * source texts. The Translate tests share the language set by useLanguage, which outlives a single
 * test, so they end by selecting the empty name if they changed it.
 */
#include "i18n/language.h"
#include "i18n/translate.h"

#include <gtest/gtest.h>

namespace {

using tessarn::i18n::chooseLanguage;
using tessarn::i18n::LocaleEnvironment;

struct LocaleCase {
    LocaleEnvironment environment;
    const char* chosen;
};

class ChooseLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(ChooseLanguage, AsTheCLibraryReadsTheMessageLocale) {
    // Portuguese is shipped only as pt_BR, so pt_PT finds nothing, while de_AT@euro falls back to
    // plain de.
    const std::vector<std::string> shipped = {"de", "pt_BR"};
    // The list fr:de skips the unshipped fr and takes de, but en_GB:de gives the source texts,
    // because the English entry ends the search before de is reached.
    EXPECT_EQ(chooseLanguage(GetParam().environment, shipped), GetParam().chosen);
}

// Fields: LC_ALL, LC_MESSAGES, LANG, LANGUAGE.
INSTANTIATE_TEST_SUITE_P(Environments, ChooseLanguage,
                         testing::Values(LocaleCase{{"", "", "", ""}, ""},
                                         LocaleCase{{"", "", "de_DE.UTF-8", ""}, "de"},
                                         LocaleCase{{"", "", "de", ""}, "de"},
                                         LocaleCase{{"", "", "de_AT@euro", ""}, "de"},
                                         LocaleCase{{"", "de_CH.UTF-8", "fr_FR.UTF-8", ""}, "de"},
                                         // A script's LC_ALL=C wins over everything, LANGUAGE too.
                                         LocaleCase{{"C", "", "de_DE.UTF-8", "de"}, ""},
                                         LocaleCase{{"C.UTF-8", "", "de_DE.UTF-8", ""}, ""},
                                         LocaleCase{{"POSIX", "de_DE", "", ""}, ""},
                                         LocaleCase{{"", "", "fr_FR.UTF-8", "fr:de"}, "de"},
                                         LocaleCase{{"", "", "de_DE.UTF-8", "en_GB:de"}, ""},
                                         LocaleCase{{"", "", "pt_BR.UTF-8", ""}, "pt_BR"},
                                         LocaleCase{{"", "", "pt_PT.UTF-8", ""}, ""},
                                         LocaleCase{{"", "", "ja_JP.UTF-8", ""}, ""}));

TEST(Translate, UnknownLanguageKeepsTheSourceTexts) {
    EXPECT_FALSE(tessarn::i18n::useLanguage("xx"));
    EXPECT_EQ(tessarn::i18n::languageInUse(), "");
    EXPECT_STREQ(tessarn::i18n::tr("nowhere", "Not translated"), "Not translated");
    EXPECT_EQ(tessarn::i18n::tr16("nowhere", "Grüße, 世界 😀"), u"Grüße, 世界 😀");
    EXPECT_TRUE(tessarn::i18n::useLanguage(""));
}

TEST(Translate, EveryShippedLanguageLoads) {
    for (const std::string& language : tessarn::i18n::shippedLanguages()) {
        EXPECT_TRUE(tessarn::i18n::useLanguage(language)) << language;
        EXPECT_EQ(tessarn::i18n::languageInUse(), language);
    }
    // Puts the source texts back, or tests that run later would see the last shipped language.
    tessarn::i18n::useLanguage("");
}

TEST(Translate, ArgumentsGoWhereTheTranslationPutsThem) {
    using tessarn::i18n::arg;
    EXPECT_EQ(arg("%2 before %1", {"one", "two"}), "two before one");
    EXPECT_EQ(arg("100% of %1, %3 kept", {"it"}), "100% of it, %3 kept");
    // Inserted arguments are not scanned again, so a %2 that comes from an argument stays as it
    // is.
    EXPECT_EQ(arg("%1%1", {"%2"}), "%2%2");
    EXPECT_EQ(arg(u"Adding buddy '%1'", {u"x1"}), u"Adding buddy 'x1'");
}

}  // namespace
