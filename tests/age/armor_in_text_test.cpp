// Armor where it stands in a message field: among an e-mail's lines, after
// blanks, with CR LF or LF, twice, cut short; the same place in the text and
// in its Windows-1252 bytes, found without a copy of the text.
#include "age/armor_in_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tessarn::age;

// The marks carry no line end, so each case can put LF, CR LF or blanks after them. These four
// strings must stay above kCases, which copies them during static initialization, in order of
// definition.
const std::u16string kBegin = u"-----BEGIN AGE ENCRYPTED FILE-----";
const std::u16string kEnd = u"-----END AGE ENCRYPTED FILE-----";
const std::u16string kArmor = kBegin + u"\r\nYWdlLWVuY3J5cHRpb24=\r\n" + kEnd;
// Its body differs from kArmor's, so a text holding both shows which of them was read.
const std::u16string kOther = kBegin + u"\r\nb3RoZXI=\r\n" + kEnd;

struct Case {
    const char* name;
    std::u16string text;
    // Holds nullopt where no armor may be found, otherwise the exact piece without the blanks and
    // line ends around it.
    std::optional<std::u16string> armor;  // what is read of the text
};

const std::vector<Case> kCases = {
    {"the armor alone", kArmor, kArmor},
    {"blank lines and blanks around it", u"\r\n \t\r\n  " + kArmor + u" \t\r\n\r\n", kArmor},
    {"blanks after its marks", kBegin + u" \t\r\nYWdl\r\n" + kEnd + u"  ",
     kBegin + u" \t\r\nYWdl\r\n" + kEnd},
    {"a peer's LF line ends", kBegin + u"\nYWdl\n" + kEnd + u"\n", kBegin + u"\nYWdl\n" + kEnd},
    {"an e-mail around it",
     u"Hi Alice,\r\nhere it is:\r\n\r\n" + kArmor + u"\r\n\r\nBob\r\n-- \r\nsent from a phone",
     kArmor},
    {"quoted twice: the first is read", u"> earlier\r\n" + kArmor + u"\r\nagain:\r\n" + kOther,
     kArmor},
    {"a copy cut short before a whole one",
     kBegin + u"\r\nYWdl\r\n\r\nthe whole one:\r\n" + kOther + u"\r\n" + kArmor, kOther},
    {"BEGIN without END: to the text's end", u"Hi\r\n" + kBegin + u"\r\nYWdl\r\nBob",
     kBegin + u"\r\nYWdl\r\nBob"},
    {"an END before the BEGIN is not its end", kEnd + u"\r\n" + kArmor, kArmor},
    {"marks inside lines are no marks", u"see " + kBegin + u" and " + kEnd, std::nullopt},
    {"a mark with text after it", kBegin + u"x\r\nYWdl\r\n" + kEnd, std::nullopt},
    {"a mark inside a line, then a whole armor", u"> " + kBegin + u"\r\n" + kArmor, kArmor},
    {"an END mark inside a line is not the end",
     kBegin + u"\r\nYWdl\r\nsee " + kEnd + u"\r\n" + kEnd,
     kBegin + u"\r\nYWdl\r\nsee " + kEnd + u"\r\n" + kEnd},
    {"no armor", u"0A1B2C3D4E5F", std::nullopt},
    {"the END line alone", kEnd, std::nullopt},
    {"empty", u"", std::nullopt},
};

// Narrows each UTF-16 unit to one byte, so an index means the same place in both forms. This holds
// only for ASCII cases: U+0141 would turn into 0x41, the letter A.
std::vector<std::uint8_t> ansiOf(const std::u16string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(ArmorInText, TheFirstWholeArmorOnLinesOfItsOwn) {
    for (const Case& c : kCases) {
        const std::optional<ArmorPlace> place = findArmor(std::u16string_view(c.text));
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(place.has_value(), c.armor.has_value()) << c.name;
        const std::vector<std::uint8_t> ansi = ansiOf(c.text);
        const std::optional<ArmorPlace> inBytes = findArmor(std::span<const std::uint8_t>(ansi));
        ASSERT_EQ(inBytes.has_value(), c.armor.has_value()) << c.name;
        // Both results agree on has_value by now, so this one check also covers the uses of
        // inBytes below.
        if (!place) continue;
        // The end is one past the last character. With 8 characters of white space before the 90
        // of kArmor, the place is 8 to 98.
        EXPECT_EQ(c.text.substr(place->begin, place->end - place->begin), *c.armor) << c.name;
        EXPECT_EQ(inBytes->begin, place->begin) << c.name;
        EXPECT_EQ(inBytes->end, place->end) << c.name;
        const Bytes bytes = armorBytes(std::u16string_view(c.text), *place);
        EXPECT_EQ(std::u16string(bytes.begin(), bytes.end()), *c.armor) << c.name;
    }
}

// A letter beyond ASCII inside the armor's lines stays one that no armor
// line holds, in either form.
TEST(ArmorInText, ALetterBeyondAsciiStaysNoArmorLetter) {
    // U+00C4 fits in one byte and U+0141 does not; cut to its low byte, the latter would pass for
    // the base64 letter A.
    const std::u16string text = kBegin + u"\r\nYW\u00c4l\u0141\r\n" + kEnd;
    // Set by hand to span the whole text, so the test rests on armorBytes alone and not on
    // findArmor.
    const ArmorPlace place{0, text.size()};
    const Bytes fromText = armorBytes(std::u16string_view(text), place);
    const std::vector<std::uint8_t> ansi = {'Y', 0xC4};
    const Bytes fromAnsi = armorBytes(std::span<const std::uint8_t>(ansi), {0, 2});
    // After BEGIN come CR, LF, Y and W at offsets 0 to 3, which puts U+00C4 at 4 and, past the l,
    // U+0141 at 6.
    EXPECT_EQ(fromText[kBegin.size() + 4], 0xFF);
    EXPECT_EQ(fromText[kBegin.size() + 6], 0xFF);
    EXPECT_EQ(fromAnsi, (Bytes{'Y', 0xFF}));
}

}  // namespace
