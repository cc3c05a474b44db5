// A text read in pieces: every unit once, in order, no piece longer than
// asked unless it holds one surrogate pair, and no pair split.
#include "crypto/text_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row is cut and compared piece by piece. In the row with a pair across a piece's end, two
// units from the start would be a and the high surrogate, so the piece stops after a, the pair
// follows whole and b comes last.
TEST(TextPieces, KeepEachSurrogatePairWhole) {
    const struct {
        const char* name;
        std::u16string text;
        std::size_t units;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"empty", u"", 4, {}},
        {"even", u"abcdef", 2, {u"ab", u"cd", u"ef"}},
        {"a short last piece", u"abcde", 2, {u"ab", u"cd", u"e"}},
        {"a pair across a piece's end", u"a\U0001F511b", 2, {u"a", u"\U0001F511", u"b"}},
        {"a pair in one-unit pieces", u"a\U0001F511b", 1, {u"a", u"\U0001F511", u"b"}},
        {"a pair at the piece's start", u"\U0001F511\U0001F511", 3, {u"\U0001F511", u"\U0001F511"}},
        {"a lone high surrogate before a letter",
         u"a\xD800"
         u"bc",
         2,
         {u"a\xD800", u"bc"}},
        {"a lone high surrogate at the end", u"ab\xD800", 2, {u"ab", u"\xD800"}},
        {"a lone low surrogate",
         u"a\xDC00"
         u"b",
         1,
         {u"a", u"\xDC00", u"b"}},
        {"no size asked", u"ab", 0, {u"a", u"b"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> pieces;
        // Each view is copied into a string of its own, so the comparison needs no view after the
        // call. A size of 0 has to act as 1, or the cutting could not advance.
        tessarn::crypto::forEachPiece(
            c.text, c.units, [&](std::u16string_view piece) { pieces.emplace_back(piece); });
        EXPECT_EQ(pieces, c.pieces) << c.name;
    }
}

}  // namespace
