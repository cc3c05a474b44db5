// Replace-all on window texts and on their bytes: the same places, the same
// result, whichever scan finds them (the pair scan of byte strings takes
// sixteen places at a time, so lengths around 16 and 17 matter).
#include "window_logic/keys.h"

#include "crypto/secure.h"

#include <gtest/gtest.h>

#include <string>

namespace tk = tessarn::keygen;
using tessarn::crypto::Bytes;

namespace {

Bytes bytesOf(const tk::Text& t) {
    return Bytes(t.begin(), t.end());
}

// Letters A-F in a reproducible order, where the in-loop pairs are frequent.
tk::Text lettersOf(std::size_t n, std::uint32_t seed) {
    tk::Text t;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        t.push_back(static_cast<char16_t>(u'A' + (seed >> 16) % 6));
    }
    return t;
}

}  // namespace

TEST(FindBytePair, FindsTheFirstPairAtOrAfterFrom) {
    struct Case {
        std::string text;
        std::size_t from, expected;
    };
    const std::string far = std::string(40, 'x') + "BE";
    const Case cases[] = {{"", 0, 0},
                          {"B", 0, 1},
                          {"BE", 0, 0},
                          {"BE", 1, 2},
                          {"xBEBE", 2, 3},
                          {"EBxB", 0, 4},
                          {std::string(15, 'x') + "BE", 0, 15},
                          {std::string(16, 'x') + "BE", 0, 16},
                          {std::string(16, 'B') + "E", 0, 15},
                          {far, 0, 40},
                          {far, 41, 42},
                          {"BxExBE", 0, 4}};
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.text.data());
        EXPECT_EQ(tessarn::core::findBytePair(data, c.text.size(), c.from, 'B', 'E'), c.expected)
            << '"' << c.text << "\" from " << c.from;
    }
}

TEST(ReplaceAllIn, BytesAndTextGiveTheSameResult) {
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 18u, 33u, 64u, 65u, 200u})
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            tk::Text text = lettersOf(n, seed);
            Bytes bytes = bytesOf(text);
            for (std::size_t i = 0; i < tessarn::core::kInLoopPatterns.size(); ++i) {
                const tk::Text x = i % 2 ? tk::Text(u"!") : tk::Text(u"+=42");
                tessarn::core::replaceAllIn(text, tessarn::core::kInLoopPatterns[i], x);
                tessarn::core::replaceAllIn(bytes, tessarn::core::kInLoopPatterns[i], bytesOf(x));
                ASSERT_EQ(bytes, bytesOf(text)) << "n " << n << " seed " << seed << " i " << i;
            }
        }
}

TEST(ReplaceAllIn, ReplacesEveryOccurrenceWithoutRescanningInsertedText) {
    struct Case {
        std::u16string text, pattern, replacement, expected;
    };
    const Case cases[] = {{u"BEBE", u"BE", u"x", u"xx"},
                          {u"BBEE", u"BE", u"BE", u"BBEE"},
                          {u"ABEC", u"BE", u"", u"AC"},
                          {u"BEB", u"BE", u"EB", u"EBB"},
                          {u"xxxxxxxxxxxxxxxxBE", u"BE", u"!", u"xxxxxxxxxxxxxxxx!"}};
    for (const Case& c : cases) {
        Bytes bytes(c.text.begin(), c.text.end());
        tessarn::core::replaceAllIn(bytes, c.pattern,
                                    Bytes(c.replacement.begin(), c.replacement.end()));
        EXPECT_EQ(bytes, Bytes(c.expected.begin(), c.expected.end()));
    }
}

// One scratch buffer for many replacements in a row, as the loop passes use
// it: the same results as a buffer of its own for each.
TEST(ReplaceAllIn, SharedScratchGivesTheSameResults) {
    const char16_t* texts[] = {u"BEBE", u"xxBExxFAxx", u"", u"CDCDCDCDCDCDCDCDCDCD", u"EBDAFC"};
    Bytes scratch;
    for (const char16_t* t : texts) {
        const std::u16string text(t);
        Bytes alone(text.begin(), text.end()), shared = alone;
        for (std::size_t i = 0; i < tessarn::core::kInLoopPatterns.size(); ++i) {
            const Bytes x = i % 2 ? Bytes{'!'} : Bytes{'+', '=', '4', '2'};
            tessarn::core::replaceAllIn(alone, tessarn::core::kInLoopPatterns[i], x);
            tessarn::core::replaceAllIn(shared, tessarn::core::kInLoopPatterns[i], x, scratch);
            ASSERT_EQ(shared, alone) << i;
        }
    }
}

namespace {

// Texts over the letters of the patterns below and a few others, in a
// reproducible order.
Bytes mixedOf(std::size_t n, std::uint32_t seed) {
    static const char kLetters[] = "ABCDEFx!";
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b.push_back(static_cast<std::uint8_t>(kLetters[(seed >> 16) % 8]));
    }
    return b;
}

Bytes bytesOfView(std::u16string_view t) {
    return Bytes(t.begin(), t.end());
}

}  // namespace

// The replacements in turn with one scan for which patterns occur: the same
// text as replaceAllIn with each pattern in turn, also where a replacement
// makes or removes a later pattern, a pattern repeats its letter, or a
// replacement is empty or the pattern itself.
TEST(PairReplacements, EqualReplaceAllInWithEachPatternInTurn) {
    using Set = std::array<std::u16string_view, 6>;
    const Set patterns[] = {{u"BE", u"FA", u"CD", u"EB", u"DA", u"FC"},
                            {u"BE", u"FA", u"CD", u"EB", u"DA", u"FC"},
                            {u"BE", u"FA", u"CD", u"EB", u"DA", u"FC"},
                            {u"AA", u"BB", u"AB", u"BA", u"xx", u"!A"},
                            {u"BE", u"BEE", u"E", u"FA", u"", u"CD"}};
    const Set replacements[] = {{u"!", u" #", u"%&*", u"+=42", u"@7~913", u"5^;:08"},
                                {u"FA", u"CD", u"EB", u"DA", u"FC", u"BE"},
                                {u"", u"FA", u"xCDx", u"B", u"E", u"FCFC"},
                                {u"A", u"AAB", u"", u"BA", u"x", u"AA"},
                                {u"EB", u"x", u"BE", u"", u"zz", u"D"}};
    for (std::size_t s = 0; s < std::size(patterns); ++s) {
        std::array<Bytes, 6> xb;
        for (std::size_t i = 0; i < 6; ++i) xb[i] = bytesOfView(replacements[s][i]);
        const tessarn::core::PairReplacements pairs(patterns[s].data(), xb.data(), 6);
        Bytes scratch;
        for (std::size_t n : {0u, 1u, 2u, 3u, 15u, 16u, 17u, 18u, 31u, 32u, 33u, 64u, 65u, 130u})
            for (std::uint32_t seed = 1; seed <= 30; ++seed) {
                Bytes expected = mixedOf(n, seed * 7 + static_cast<std::uint32_t>(s));
                Bytes text = expected;
                for (std::size_t i = 0; i < 6; ++i)
                    tessarn::core::replaceAllIn(expected, patterns[s][i], xb[i]);
                pairs.apply(text, scratch);
                ASSERT_EQ(text, expected) << "set " << s << " n " << n << " seed " << seed;
            }
    }
}

// Replacements that cannot make a pattern (the in-loop presets, one with a
// pattern twice) on hex texts like the loop's, sparse and dense in
// occurrences, with occurrences side by side ("BEB", "FCD") and at either
// end, at lengths whose last sixteen places straddle the 64th, up to and past
// the longest text replaced in one scan.
TEST(PairReplacements, EqualReplaceAllInOnHexTextsReplacedInOneScan) {
    using Set = std::array<std::u16string_view, 6>;
    const Set patterns[] = {{u"BE", u"FA", u"CD", u"EB", u"DA", u"FC"},
                            {u"BE", u"FA", u"BE", u"EB", u"DA", u"FC"}};
    const Set replacements = {u"!", u" #", u"%&*", u"+=42", u"@7~913", u"5^;:08"};
    std::array<Bytes, 6> xb;
    for (std::size_t i = 0; i < 6; ++i) xb[i] = bytesOfView(replacements[i]);
    constexpr std::size_t kLongest = tessarn::core::PairReplacements::kMaxOneScanBytes;
    for (const Set& set : patterns) {
        const tessarn::core::PairReplacements pairs(set.data(), xb.data(), 6);
        Bytes scratch;
        for (const char* digits : {"0123456789ABCDEF", "ABCDEF", "BEFACD"})
            for (std::size_t n :
                 {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{16}, std::size_t{17},
                  std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{70},
                  std::size_t{80}, kLongest - 1, kLongest, kLongest + 1, kLongest + 2})
                for (std::uint32_t seed = 1; seed <= 40; ++seed) {
                    Bytes expected;
                    std::uint32_t x = seed * 2654435761u + static_cast<std::uint32_t>(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        x = x * 1103515245u + 12345u;
                        expected.push_back(static_cast<std::uint8_t>(
                            digits[(x >> 16) % std::char_traits<char>::length(digits)]));
                    }
                    Bytes text = expected;
                    for (std::size_t i = 0; i < 6; ++i)
                        tessarn::core::replaceAllIn(expected, set[i], xb[i]);
                    pairs.apply(text, scratch);
                    ASSERT_EQ(text, expected) << digits << " n " << n << " seed " << seed;
                }
    }
}

// Which patterns occur, at every place of texts around the sixteen places
// the scan takes at a time, and none where only one letter of a pair is left
// at the end.
TEST(PairReplacements, TellExactlyWhichPatternsOccur) {
    const std::u16string_view patterns[] = {u"BE", u"FA", u"CD"};
    const Bytes none[3];
    const tessarn::core::PairReplacements pairs(patterns, none, 3);
    for (std::size_t n = 2; n <= 40; ++n)
        for (std::size_t at = 0; at + 2 <= n; ++at) {
            Bytes text(n, 'x');
            text[at] = 'F';
            text[at + 1] = 'A';
            text[n - 1] = text[n - 1] == 'x' ? 'C' : text[n - 1];  // a C without its D
            EXPECT_EQ(pairs.present(text.data(), text.size()), 2u) << "n " << n << " at " << at;
        }
    EXPECT_EQ(pairs.present(nullptr, 0), 0u);
    const Bytes all = bytesOfView(u"xCDxxxxxxxxxxxxxxxxxBExxxxxxxxFA");
    EXPECT_EQ(pairs.present(all.data(), all.size()), 7u);
}

// More occurrences than the replacements keep track of one by one, and
// replacements that make the next pattern at every place they are put.
TEST(PairReplacements, EqualReplaceAllInWithManyOccurrences) {
    const std::u16string_view patterns[] = {u"BE", u"EB", u"AA"};
    const std::array<Bytes, 3> xb = {bytesOfView(u"E"), bytesOfView(u"AA"), bytesOfView(u"A")};
    const tessarn::core::PairReplacements pairs(patterns, xb.data(), 3);
    Bytes scratch;
    const std::u16string_view starts[] = {u"BE", u"BEB", u"EBE", u"BBEE", u"ABEA"};
    for (std::size_t s = 0; s < std::size(starts); ++s)
        for (std::size_t repeat : {1u, 20u, 40u, 100u}) {
            Bytes expected;
            for (std::size_t k = 0; k < repeat; ++k) {
                const Bytes piece = bytesOfView(starts[s]);
                expected.insert(expected.end(), piece.begin(), piece.end());
            }
            Bytes text = expected;
            for (std::size_t i = 0; i < 3; ++i)
                tessarn::core::replaceAllIn(expected, patterns[i], xb[i]);
            pairs.apply(text, scratch);
            ASSERT_EQ(text, expected) << "start " << s << " x " << repeat;
        }
}
