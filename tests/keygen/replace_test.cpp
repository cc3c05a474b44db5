// Replace-all on window texts and on their bytes: the same places, the same
// result, whichever scan finds them (the pair scan of byte strings takes
// sixteen places at a time, so lengths around 16 and 17 matter).
#include "keygen/keygen.h"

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
        EXPECT_EQ(tk::findBytePair(data, c.text.size(), c.from, 'B', 'E'), c.expected)
            << '"' << c.text << "\" from " << c.from;
    }
}

TEST(ReplaceAllIn, BytesAndTextGiveTheSameResult) {
    for (std::size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 18u, 33u, 64u, 65u, 200u})
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            tk::Text text = lettersOf(n, seed);
            Bytes bytes = bytesOf(text);
            for (std::size_t i = 0; i < tk::kInLoopPatterns.size(); ++i) {
                const tk::Text x = i % 2 ? tk::Text(u"!") : tk::Text(u"+=42");
                tk::replaceAllIn(text, tk::kInLoopPatterns[i], x);
                tk::replaceAllIn(bytes, tk::kInLoopPatterns[i], bytesOf(x));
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
        tk::replaceAllIn(bytes, c.pattern, Bytes(c.replacement.begin(), c.replacement.end()));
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
        for (std::size_t i = 0; i < tk::kInLoopPatterns.size(); ++i) {
            const Bytes x = i % 2 ? Bytes{'!'} : Bytes{'+', '=', '4', '2'};
            tk::replaceAllIn(alone, tk::kInLoopPatterns[i], x);
            tk::replaceAllIn(shared, tk::kInLoopPatterns[i], x, scratch);
            ASSERT_EQ(shared, alone) << i;
        }
    }
}
