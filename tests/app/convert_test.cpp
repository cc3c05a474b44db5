#include "core/convert.h"
#include "crypto/codepage.h"
#include "window_logic/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace core = tessarn::core;

using namespace tessarn::app;

// The value is wider than the 32-bit result, so LLONG_MIN can mark an error without clashing with
// -2147483648, which is a valid case.
struct IntCase {
    const char16_t* text;
    long long value;  // LLONG_MIN: conversion error
};

class StrToIntTable : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTable, ConvertsOrRaises) {
    const auto& c = GetParam();
    if (c.value == LLONG_MIN) {
        try {
            core::StrToInt(c.text);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << "accepted";
        } catch (const core::EConvertError& e) {
            // The refused text is quoted as it came, in UTF-8; the empty text therefore gives two
            // quotes with nothing between them.
            EXPECT_EQ(std::string(e.what()), "'" + tessarn::crypto::utf16ToUtf8(c.text) +
                                                 "' is not a valid integer value");
        }
    } else {
        EXPECT_EQ(core::StrToInt(c.text), c.value);
    }
    // The check without the error follows the same rule and leaves a refused
    // text's result alone.
    std::int32_t value = 99;
    EXPECT_EQ(core::TryStrToInt(c.text, value), c.value != LLONG_MIN);
    // 99 is no value of the table, so a write on refusal would show here.
    EXPECT_EQ(value, c.value == LLONG_MIN ? 99 : c.value);
}

// Both ends of the 32-bit range are covered with the first value beyond each: 2147483647 converts,
// 2147483648 does not. Blanks at either end and digits outside ASCII are refused, not skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToIntTable,
    testing::Values(IntCase{u"0", 0}, IntCase{u"1337", 1337}, IntCase{u"+5", 5},
                    IntCase{u"-12", -12}, IntCase{u"0007", 7}, IntCase{u"2147483647", 2147483647},
                    IntCase{u"-2147483648", -2147483648LL}, IntCase{u"2147483648", LLONG_MIN},
                    IntCase{u"-2147483649", LLONG_MIN}, IntCase{u"99999999999999999999", LLONG_MIN},
                    IntCase{u"", LLONG_MIN}, IntCase{u"Pin", LLONG_MIN}, IntCase{u"-", LLONG_MIN},
                    IntCase{u" 1", LLONG_MIN}, IntCase{u"1 ", LLONG_MIN},
                    IntCase{u"0x10", LLONG_MIN}, IntCase{u"\u0661", LLONG_MIN},
                    IntCase{u"\u00e41", LLONG_MIN}));

// An editor may start the file with a UTF-8 byte order mark: the first
// setting is read all the same.
TEST(Settings, ALeadingByteOrderMarkIsLeftOut) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessarn-bom-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tessarn.conf";
    std::ofstream(file) << "\xEF\xBB\xBFSamplePassword=first line 10\n";
    EXPECT_EQ(loadSampleTexts(file).password, u"first line 10");
    std::filesystem::remove_all(dir);
}

TEST(Settings, SampleTextsComeFromTheSettingsFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessarn-conf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tessarn.conf";
    // The literal is split because the e after \x9F would be read as one more hex digit. The CR
    // before the line feed must not become part of the value.
    std::ofstream(file) << "# comment\nSamplePassword=Gr\xC3\xBC\xC3\x9F"
                           "e12345\r\nSampleBuddyListPassword=x\n";
    const auto s = loadSampleTexts(file);
    EXPECT_EQ(s.password, u"Gr\u00fc\u00dfe12345");
    EXPECT_EQ(s.passphrase, defaultSampleTexts().passphrase);
    EXPECT_EQ(s.buddyListPassword, u"x");
    std::filesystem::remove_all(dir);

    const auto d = loadSampleTexts(dir / "missing.conf");
    EXPECT_EQ(d.password.size(), 10u);
    EXPECT_EQ(d.passphrase.size(), 19u);
    EXPECT_EQ(d.buddyListPassword.size(), 23u);
}

// The age box's line: written into the file with every other line kept,
// the folder made private when missing, read back at the next start.
TEST(Settings, SwitchesAreWrittenBesideTheOtherLines) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessarn-switch-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would make the first read find a
    // file.
    std::filesystem::remove_all(dir);
    const auto file = dir / "tessarn" / "tessarn.conf";
    EXPECT_FALSE(loadSwitch(kAgeFormatSetting, file));
    saveSwitch(kAgeFormatSetting, true, file);
    EXPECT_TRUE(loadSwitch(kAgeFormatSetting, file));
    EXPECT_EQ(std::filesystem::status(dir / "tessarn").permissions(),
              std::filesystem::perms::owner_all);

    std::ofstream(file) << "# mine\r\nSamplePassword=Kept1234567\nAgeFormat=1\nAgeFormat=1\n";
    saveSwitch(kAgeFormatSetting, false, file);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Two equal lines become one with the new value, and the comment line keeps its CR LF.
    EXPECT_EQ(text, "# mine\r\nSamplePassword=Kept1234567\nAgeFormat=0\n");
    EXPECT_FALSE(loadSwitch(kAgeFormatSetting, file));
    EXPECT_EQ(loadSampleTexts(file).password, u"Kept1234567");
    std::filesystem::remove_all(dir);
}
