// The one strict UTF-8 decoder, through the two conversions that use it: a
// text is valid exactly when the conversion needs no replacement, and every
// byte that starts no character becomes one U+FFFD. Byte sequences from the
// Unicode Standard's table of well-formed UTF-8 (chapter 3, table 3-7).
#include "crypto/utf8.h"
#include "crypto/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessarn::crypto::Text;

struct Utf8Case {
    const char* name;
    std::string bytes;
    Text text;  // what utf8ToUtf16 gives
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, ValidExactlyWhenNothingIsReplaced) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(tessarn::crypto::utf8ToUtf16(c.bytes), c.text);
    EXPECT_EQ(tessarn::crypto::isValidUtf8(c.bytes), c.text.find(u'\uFFFD') == Text::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(Utf8Case{"ascii", "A\x7f", u"A\x7f"},
                      Utf8Case{"twoBytes", "\xc3\xa9", u"\u00e9"},
                      Utf8Case{"threeBytes", "\xe2\x82\xac", u"\u20ac"},
                      Utf8Case{"fourBytes", "\xf0\x9f\x98\x80", u"\U0001F600"},
                      Utf8Case{"highest", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
                      Utf8Case{"overlongTwo", "\xc0\xaf", u"\uFFFD\uFFFD"},
                      Utf8Case{"overlongThree", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"aboveUnicode", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"strayContinuation", "a\x80z", u"a\uFFFDz"},
                      Utf8Case{"cutAtTheEnd", "x\xe2\x82", u"x\uFFFD\uFFFD"},
                      Utf8Case{"noLeadByte", "\xf8\x88\x80\x80\x80",
                               u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8Case{"cutByTheNextCharacter",
                               "\xe2\x82"
                               "A",
                               u"\uFFFD\uFFFDA"}),
    [](const ::testing::TestParamInfo<Utf8Case>& row) { return std::string(row.param.name); });

TEST(Utf8Decoder, StopsOnABadSequenceWithoutMoving) {
    const std::uint8_t bytes[] = {0xe2, 0x82, 0xac, 0xc0, 0xaf};
    std::size_t at = 0;
    EXPECT_EQ(tessarn::crypto::nextUtf8Character(bytes, sizeof bytes, at), U'\u20ac');
    EXPECT_EQ(at, 3u);
    EXPECT_EQ(tessarn::crypto::nextUtf8Character(bytes, sizeof bytes, at),
              tessarn::crypto::kNoUtf8Character);
    EXPECT_EQ(at, 3u);
}

}  // namespace
