// Every shape rule of the key-generation constants, so that a slip in one of
// them is caught before it reaches a derived key.
#include "window_logic/keys.h"

#include <gtest/gtest.h>

#include <set>

using namespace tessarn::keygen;
using namespace tessarn::core;

namespace {

// Capitals only, as the hex text that the patterns are matched against is upper case.
bool isHexLetter(char16_t c) {
    return c >= u'A' && c <= u'F';
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
// Printable ASCII from 0x21 to 0x7E without letters and digits. The space is left out and has a
// rule of its own, so a preset with a space must say so in its shape.
bool isPunct(char16_t c) {
    return c > 0x20 && c < 0x7F && !isAsciiLetter(c) && !isDigit(c);
}
bool isSpace(char16_t c) {
    return c == u' ';
}
// 0xD7 is the multiplication sign, which lies in the middle of the capitals, and 0xDF after the
// range is a small letter.
bool isUpperLatinAbove127(char16_t c) {
    return (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E ||
           c == 0x9F;
}

// Compares by content and stops at the first repeat. The set holds views and no copies, so key
// must return a view of text that lives as long as the range.
template <class Range, class Key>
bool allDistinct(const Range& range, Key key) {
    std::set<std::u16string_view> seen;
    for (const auto& e : range)
        if (!seen.insert(key(e)).second) return false;
    return true;
}

using Rule = bool (*)(char16_t);
// Checks one rule for each character. The length comes first and ends this function on a mismatch,
// so the loop cannot read past the text; the calling test goes on.
void expectShape(std::u16string_view text, std::initializer_list<Rule> rules, const char* what) {
    ASSERT_EQ(text.size(), rules.size()) << what;
    std::size_t i = 0;
    // The index has already moved on when the message is built, so positions are counted from 1.
    for (Rule r : rules) EXPECT_TRUE(r(text[i++])) << what << " position " << i;
}

}  // namespace

TEST(KeygenConstants, InLoopPatternsAreSixDistinctPairsOfLettersAToF) {
    EXPECT_TRUE(allDistinct(kInLoopPatterns, [](auto p) { return p; }));
    for (auto p : kInLoopPatterns) expectShape(p, {isHexLetter, isHexLetter}, "in-loop pattern");
}

TEST(KeygenConstants, Stage1StartsWithTheInLoopPatternsThenDistinctDigitPairs) {
    // Stage 1 has to repeat the in-loop patterns in the same order, although it puts fixed letter
    // pairs in their place and not the special texts.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(kShapingStage1[i].pattern, kInLoopPatterns[i]);
    EXPECT_TRUE(allDistinct(kShapingStage1, [](const Substitution& s) { return s.pattern; }));
    for (std::size_t i = 6; i < kShapingStage1.size(); ++i)
        expectShape(kShapingStage1[i].pattern, {isDigit, isDigit}, "stage 1 pattern");
    // Two letters for two characters, so this stage keeps the length of the key.
    for (const auto& s : kShapingStage1)
        expectShape(s.replacement, {isAsciiLetter, isAsciiLetter}, "stage 1 replacement");
}

// Position k in each group of six belongs to the same special text, so a pattern moved within its
// group would insert another one.
TEST(KeygenConstants, Stage2HasFourGroupsOfSixDistinctPairs) {
    EXPECT_TRUE(allDistinct(kShapingStage2, [](auto p) { return p; }));
    for (std::size_t i = 0; i < 24; ++i) {
        const auto p = kShapingStage2[i];
        // Indexes 0 to 5 are a letter and a digit, 6 to 11 and 18 to 23 two digits, and 12 to 17 a
        // digit and a letter.
        if (i < 6)
            expectShape(p, {isHexLetter, isDigit}, "stage 2 group 1");
        else if (i < 12 || i >= 18)
            expectShape(p, {isDigit, isDigit}, "stage 2 digit groups");
        else
            expectShape(p, {isDigit, isHexLetter}, "stage 2 group 3");
    }
}

TEST(KeygenConstants, Stage3IsTwentyDistinctDigitTriples) {
    EXPECT_TRUE(allDistinct(kShapingStage3, [](const Substitution& s) { return s.pattern; }));
    for (const auto& s : kShapingStage3) {
        expectShape(s.pattern, {isDigit, isDigit, isDigit}, "stage 3 pattern");
        // Digits stay on both sides of the inserted letter, so the length is kept and stage 4 can
        // still find pairs that begin or end there.
        expectShape(s.replacement, {isDigit, isAsciiLetter, isDigit}, "stage 3 replacement");
    }
}

TEST(KeygenConstants, Stage4IsFortySixDistinctDigitLedPairs) {
    EXPECT_TRUE(allDistinct(kShapingStage4, [](const Substitution& s) { return s.pattern; }));
    for (const auto& s : kShapingStage4) {
        // Ends the test on a wrong length, as the next lines read both characters by index.
        ASSERT_EQ(s.pattern.size(), 2u);
        EXPECT_TRUE(isDigit(s.pattern[0]));
        EXPECT_TRUE(isDigit(s.pattern[1]) || isHexLetter(s.pattern[1]));
        // A single letter for two characters, so every hit makes the key one character shorter.
        expectShape(s.replacement, {isAsciiLetter}, "stage 4 replacement");
    }
}

// Checks the kind of each character and not its value: one punctuation mark swapped for another
// passes here, though it would change the derived keys. The styles are read by index, in the order
// Paranoia, LUKS, VeraCrypt, EasyMode.
TEST(KeygenConstants, PresetsHaveTheirShapes) {
    const auto& p = kKeyStyles[0].presets;
    expectShape(p[0], {isPunct}, "Paranoia X1");
    expectShape(p[1], {isSpace, isPunct}, "Paranoia X2");
    expectShape(p[2], {isPunct, isPunct, isPunct}, "Paranoia X3");
    expectShape(p[3], {isPunct, isPunct, isDigit, isDigit}, "Paranoia X4");
    expectShape(p[4], {isPunct, isDigit, isPunct, isDigit, isDigit, isDigit}, "Paranoia X5");
    expectShape(p[5], {isDigit, isPunct, isPunct, isPunct, isDigit, isDigit}, "Paranoia X6");
    const auto& l = kKeyStyles[1].presets;
    expectShape(l[0], {isSpace, isPunct}, "LUKS X1");
    expectShape(l[1], {isPunct, isSpace}, "LUKS X2");
    expectShape(l[2], {isPunct, isPunct, isPunct}, "LUKS X3");
    expectShape(l[3], {isPunct, isSpace, isPunct}, "LUKS X4");
    expectShape(l[4], {isLower, isDigit, isLower, isLower}, "LUKS X5");
    expectShape(l[5], {isUpper, isLower, isUpper}, "LUKS X6");
    const auto& v = kKeyStyles[2].presets;
    expectShape(v[0], {isUpperLatinAbove127}, "VeraCrypt X1");
    expectShape(v[1], {isUpperLatinAbove127}, "VeraCrypt X2");
    expectShape(v[2], {isPunct}, "VeraCrypt X3");
    expectShape(v[3], {isPunct}, "VeraCrypt X4");
    expectShape(v[4], {isPunct, isSpace, isPunct}, "VeraCrypt X5");
    expectShape(v[5], {isPunct}, "VeraCrypt X6");
    const auto& e = kKeyStyles[3].presets;
    expectShape(e[0], {isDigit, isDigit, isDigit, isDigit}, "EasyMode X1");
    expectShape(e[1], {isPunct, isSpace, isPunct, isSpace, isPunct}, "EasyMode X2");
    expectShape(e[2], {isDigit, isDigit, isDigit, isDigit, isDigit}, "EasyMode X3");
    expectShape(e[3], {isUpper, isLower, isUpper}, "EasyMode X4");
    expectShape(e[4], {isPunct, isPunct, isPunct}, "EasyMode X5");
    expectShape(e[5], {isPunct, isPunct, isPunct}, "EasyMode X6");
}

struct ReplaceCase {
    const char16_t *text, *pattern, *replacement, *expected;
};

class ReplaceAll : public testing::TestWithParam<ReplaceCase> {};

// These rules decide the derived key wherever matches overlap or a replacement contains its own
// pattern, so another way of scanning would give other keys.
TEST_P(ReplaceAll, ScansLeftToRightWithoutRescanning) {
    const auto& c = GetParam();
    EXPECT_EQ(replaceAll(c.text, c.pattern, c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAll,
    testing::Values(ReplaceCase{u"AAAA", u"AA", u"B", u"BB"},  // non-overlapping
                    ReplaceCase{u"AAA", u"AA", u"B", u"BA"},   // left to right
                    ReplaceCase{u"ABAB", u"AB", u"ABAB",
                                u"ABABABAB"},                 // inserted text not rescanned
                    ReplaceCase{u"XABY", u"AB", u"", u"XY"},  // empty deletes
                    ReplaceCase{u"ab", u"AB", u"x", u"ab"},   // case-sensitive
                    ReplaceCase{u"", u"AB", u"x", u""}, ReplaceCase{u"BAAB", u"AB", u"A", u"BAA"}));

TEST(ShapeKey, LaterStagesSeeTextsInsertedByEarlierOnes) {
    // Stage 2 replaces "A3" by X1; an X1 text holding "0A" then meets stage 4.
    const std::array<Text, 6> x = {u"0A", u"", u"", u"", u"", u""};
    // Stage 1 has only letter pairs and digit pairs and leaves "A3" alone. Stage 2 makes it "0A",
    // stage 3 needs three digits and passes it on, and stage 4 turns it into "m".
    EXPECT_EQ(shapeKey(u"A3", x), u"m");
    // An empty special-character text deletes its stage-2 patterns.
    EXPECT_EQ(shapeKey(u"A3", {u"", u"", u"", u"", u"", u""}), u"");
}
