// Text conversion, hex text, Config and errors shared by every component.
#include "crypto/codepage.h"
#include "crypto/component.h"
#include "crypto/hex.h"

#include <gtest/gtest.h>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;

namespace {

// The list holds int, so hex values and character literals can stand side by side in one row. The
// cast keeps the low eight bits, which leaves 0 to 255 unchanged.
Bytes bytesOf(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
    return b;
}

// A component with one setting of each kind, as the real ones declare them.
class Probe : public tc::TipcComponent {
public:
    // Every Probe hands this one variable to its base, so a ZeroMemory setting outlives the object
    // and the test that made it. The ZeroMemoryReportsWords row expects it to be off.
    static inline bool s_zero = false;
    // The members already hold their initial values when the body runs. Config then reads and
    // writes them under these names, and names match in either case.
    Probe() : TipcComponent("TipcProbe", s_zero) {
        addIntegerSetting("Rounds", m_rounds);
        addBooleanSetting("Flag", m_flag);
        addTextSetting("Salt", m_salt);
    }
    // A start value other than zero lets a test tell a setting that was left alone from one that
    // was cleared by a refused value.
    std::int32_t m_rounds = 7;
    bool m_flag = false;
    // Holds the bytes made from the text by the code page in force when the setting was written,
    // not the text itself.
    Bytes m_salt;
};

}  // namespace

// A codePage of 0 is the default, and the rows that use it expect Windows-1252 bytes.
struct ToBytesCase {
    const char* name;
    Text text;
    int codePage;
    Bytes expected;
};

class TextToBytes : public testing::TestWithParam<ToBytesCase> {};

// The rows show three outcomes. A character the code page has is mapped, one it lacks becomes a
// single '?' even if it takes two UTF-16 units, and U+0000 ends the text.
TEST_P(TextToBytes, Converts) {
    EXPECT_EQ(tc::textToBytes(GetParam().text, GetParam().codePage), GetParam().expected);
}

// Windows-1252 from the code page's published table; UTF-8 from RFC 3629.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToBytes,
    testing::Values(
        ToBytesCase{"Umlauts1252", u"Gr\u00fc\u00dfe", 0, bytesOf({0x47, 0x72, 0xFC, 0xDF, 0x65})},
        ToBytesCase{"OmegaIsQuestionMark", u"a\u03C9b", 0, bytesOf({'a', '?', 'b'})},
        ToBytesCase{"EuroIs80", u"\u20AC\u0178", 0, bytesOf({0x80, 0x9F})},
        ToBytesCase{"StopsAtNul", Text(u"ab\0cd", 5), 0, bytesOf({'a', 'b'})},
        ToBytesCase{"SurrogatePairIsOneQuestionMark", u"x\U0001F600y", 0, bytesOf({'x', '?', 'y'})},
        ToBytesCase{"Utf8", u"\u00fc\u20AC", 65001, bytesOf({0xC3, 0xBC, 0xE2, 0x82, 0xAC})},
        ToBytesCase{"Utf8Astral", u"\U0001F600", 65001, bytesOf({0xF0, 0x9F, 0x98, 0x80})},
        ToBytesCase{"Cp1251Cyrillic", u"\u0416", 1251, bytesOf({0xC6})},
        ToBytesCase{"Cp1251LacksUmlaut", u"\u00fc", 1251, bytesOf({'?'})}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BytesToText, KeepsEveryByteIncludingNul) {
    // The length 3 is given because a literal alone would end at its zero. Unlike textToBytes,
    // this direction does not stop there, so binary data can travel as text.
    EXPECT_EQ(tc::bytesToText(bytesOf({0x41, 0x00, 0x42})), Text(u"A\0B", 3));
    EXPECT_EQ(tc::bytesToText(bytesOf({0x47, 0x72, 0xFC, 0xDF, 0x65})), u"Gr\u00fc\u00dfe");
}

TEST(BytesToText, EveryWindows1252ByteRoundTrips) {
    Bytes all;
    // Starts at 1 because textToBytes stops at U+0000; a leading zero byte would leave nothing to
    // compare. The range includes bytes such as 0x81 that have no printable character in
    // Windows-1252 and must still come back.
    for (int i = 1; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(tc::textToBytes(tc::bytesToText(all)), all);
}

// What a component takes of a text ends at the first U+0000; a length check
// on a secret counts that part only.
TEST(ComponentTextLength, CountsTheUnitsBeforeTheFirstNul) {
    EXPECT_EQ(tc::componentTextLength(u""), 0u);
    EXPECT_EQ(tc::componentTextLength(u"abc"), 3u);
    EXPECT_EQ(tc::componentTextLength(Text(u"abc\0def", 7)), 3u);
    // A text that is not empty can still count as zero when its first unit is U+0000.
    EXPECT_EQ(tc::componentTextLength(Text(u"\0abc", 4)), 0u);
    EXPECT_EQ(tc::componentTextLength(u"\U0001F600"), 2u);  // UTF-16 units
    // Count and converted size agree here because each letter takes one byte. They are not the
    // same in general: the surrogate pair above counts as 2 but converts to one '?'.
    EXPECT_EQ(tc::componentTextLength(Text(u"abc\0def", 7)),
              tc::textToBytes(Text(u"abc\0def", 7)).size());
}

TEST(Utf8, ValidityIsWhatConvertsWithoutReplacement) {
    // The bytes EF BF BD are U+FFFD itself, properly encoded. They must pass, so finding that
    // character in a converted text does not prove that the input was invalid.
    for (const char* ok : {"", "plain", "\xC3\xA4", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(tc::isValidUtf8(ok)) << ok;
    // A lone byte, an overlong "/", a surrogate, beyond U+10FFFF, a cut sequence.
    for (const char* bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xC3"})
        EXPECT_FALSE(tc::isValidUtf8(bad)) << bad;
}

TEST(CodePage, UnknownCodePageIsRefused) {
    EXPECT_THROW(tc::checkCodePage(12345), tc::EIPCCore);
    EXPECT_NO_THROW(tc::checkCodePage(65001));
    // Zero has to pass because it is the value a component reports before any code page is set.
    EXPECT_NO_THROW(tc::checkCodePage(0));
}

TEST(Utf8, RoundTripsAndReplacesInvalid) {
    const Text t = u"Gr\u00fc\u00dfe \U0001F600";
    EXPECT_EQ(tc::utf8ToUtf16(tc::utf16ToUtf8(t)), t);
    // The valid part before the bad byte is kept, and the one bad byte gives one U+FFFD.
    EXPECT_EQ(tc::utf8ToUtf16("a\xFF"), u"a\uFFFD");
}

struct HexCase {
    const char* name;
    std::string text;
    Bytes bytes;
};

class HexDecode : public testing::TestWithParam<HexCase> {};

// Decoding does not fail; a pair that cannot be read gives 0xFF in its place. The output is
// therefore half the text's length, rounded up. In " 41" the pairs are " 4" and a lone "1", hence
// FF FF, while in "41\r\n42" the line break is itself a pair and costs one FF.
TEST_P(HexDecode, IsLenient) {
    const auto& p = GetParam();
    EXPECT_EQ(tc::hexDecode(reinterpret_cast<const std::uint8_t*>(p.text.data()), p.text.size()),
              p.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, HexDecode,
                         testing::Values(HexCase{"MixedCase", "0a1B", bytesOf({0x0A, 0x1B})},
                                         HexCase{"LoneLastCharacter", "ABC", bytesOf({0xAB, 0xFF})},
                                         HexCase{"NonHexPair", "0G", bytesOf({0xFF})},
                                         HexCase{"BlankShiftsPairs", " 41", bytesOf({0xFF, 0xFF})},
                                         HexCase{"LineBreakIsNotSkipped", "41\r\n42",
                                                 bytesOf({0x41, 0xFF, 0x42})},
                                         HexCase{"Empty", "", Bytes{}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HexEncode, UpperCaseNoSeparators) {
    EXPECT_EQ(tc::toStdString(tc::hexEncode(bytesOf({0x00, 0xAB, 0x0F}))), "00AB0F");
    EXPECT_TRUE(tc::hexEncode(Bytes{}).empty());
}

// Long texts go through the conversions many characters at a time; they must
// give what the rules give character by character, wherever a character that
// breaks the fast path sits.
TEST(HexLongTexts, MatchTheRulesPairByPair) {
    // A plain reference for a single digit, kept apart from the code under test. The -1 marks a
    // character that is not a hex digit.
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Every byte value in every position of a 32-character window, in a text
    // of hex digits of both cases.
    const std::string digits = "0123456789abcdefABCDEF";
    // Positions 0 to 32 cover a whole window of 32 and the first character of the next one.
    for (int position = 0; position < 33; ++position) {
        for (int value = 0; value < 256; ++value) {
            std::string text;
            // 7 and 22 share no factor, so the index visits all 22 digits before repeating: 0, 7,
            // 14, 21, 6 gives "07eF6". The length 67 is two windows and three characters over, and
            // being odd it also leaves a last character without a partner.
            for (int i = 0; i < 67; ++i) text += digits[static_cast<std::size_t>(i * 7 % 22)];
            text[static_cast<std::size_t>(position)] = static_cast<char>(value);
            Bytes expected;
            for (std::size_t i = 0; i < text.size(); i += 2) {
                const int hi = nibble(text[i]);
                // Index 66 has no partner, so every expected result ends in 0xFF.
                const int lo = i + 1 < text.size() ? nibble(text[i + 1]) : -1;
                // One bad half spoils the whole pair. A good pair such as "eF" gives 14 * 16 + 15
                // = 239, which is 0xEF.
                expected.push_back(hi < 0 || lo < 0 ? 0xFF
                                                    : static_cast<std::uint8_t>(hi * 16 + lo));
            }
            // ASSERT ends the test at the first mismatch; otherwise one fault could print up to
            // 8448 failures, 33 positions times 256 values.
            ASSERT_EQ(tc::hexDecode(tc::toBytes(text)), expected)
                << "byte " << value << " at " << position;
        }
    }
    Bytes all;
    std::string expected;
    for (int round = 0; round < 3; ++round)
        for (int value = 0; value < 256; ++value) {
            all.push_back(static_cast<std::uint8_t>(value));
            // The high half comes first, so 0x5A is written as "5A".
            expected += "0123456789ABCDEF"[value >> 4];
            expected += "0123456789ABCDEF"[value & 15];
        }
    all.push_back(0x5A);  // not a whole number of sixteen
    expected += "5A";
    EXPECT_EQ(tc::toStdString(tc::hexEncode(all)), expected);
    EXPECT_EQ(tc::hexDecode(tc::hexEncode(all)), all);
}

// The same for Windows-1252 text: runs of ASCII, the characters beyond it and
// the end at U+0000, in every position.
TEST(CodePageLongTexts, MatchTheRulesCharacterByCharacter) {
    const Text specials = u"ü€ω";
    const Bytes specialBytes = bytesOf({0xFC, 0x80, '?', 0x81});
    for (std::size_t position = 0; position < 20; ++position)
        for (std::size_t k = 0; k < specials.size(); ++k) {
            // 37 is not a multiple of 16, so the plain run after the special character also ends
            // in an incomplete group.
            Text text(37, u'x');
            text[position] = specials[k];
            Bytes expected(37, 'x');
            expected[position] = specialBytes[k];
            ASSERT_EQ(tc::textToBytes(text), expected) << position;
            // The same bytes reach UTF-8 by two routes, through UTF-16 here and directly below,
            // and both must agree. With 0xFC in place, the 37 bytes become 38, since that
            // character takes two bytes in UTF-8.
            std::string utf8 = tc::utf16ToUtf8(tc::bytesToText(expected));
            std::string direct;
            // The function appends, so direct has to start empty for each case.
            tc::appendAnsiAsUtf8(expected.data(), expected.size(), direct);
            ASSERT_EQ(direct, utf8) << position;
            // Whatever follows the zero is dropped, leaving exactly position letters; at position
            // 0 the result is empty.
            text[position] = u'\0';
            ASSERT_EQ(tc::textToBytes(text), Bytes(position, 'x')) << position;
        }
}

TEST(EIPCCore, MessageIsCodeColonDescription) {
    const tc::EIPCCore e(2004,
                         "Invalid padding. This may be an indication that the key is incorrect.");
    EXPECT_STREQ(e.what(),
                 "2004: Invalid padding. This may be an indication that the key is incorrect.");
    EXPECT_EQ(e.Code, 2004);
    // This error is built from the component's name alone, and its message carries no code in
    // front.
    EXPECT_STREQ(tc::EOutOfMemory("TipcHash").what(), "Error initializing TipcHash.");
}

// A row is a short script played on a new Probe.
struct ConfigCase {
    const char* name;
    std::vector<Text> calls;  // all but the last are sets
    Text result;              // of the last call
};

class ConfigRules : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigRules, Apply) {
    Probe p;
    Text last;
    // Each result overwrites the one before, so a set in the middle is judged by the read that
    // follows it. For "Rounds=0x1F" the read gives 1 * 16 + 15, written in decimal as 31. A
    // refused call throws and fails the row.
    for (const auto& c : GetParam().calls) last = p.Config(c);
    EXPECT_EQ(last, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigRules,
    testing::Values(
        ConfigCase{"CodePageDefault", {u"codepage"}, u"0"},
        ConfigCase{"CodePageSetInCapitals", {u"CODEPAGE=65001", u"CodePage"}, u"65001"},
        ConfigCase{"SetReturnsEmpty", {u"Rounds=3"}, u""},
        ConfigCase{"HexInteger", {u"Rounds=0x1F", u"Rounds"}, u"31"},
        ConfigCase{"NegativeInteger", {u"Rounds=-5", u"rounds"}, u"-5"},
        ConfigCase{"QuotesAndBlanksDropped", {u"Salt=  \"abc\"  ", u"Salt"}, u"abc"},
        ConfigCase{"OpeningQuoteOnly", {u"Salt=\"abc", u"Salt"}, u"abc"},
        ConfigCase{"EmptyValue", {u"Salt=x", u"Salt=", u"Salt"}, u""},
        ConfigCase{"NoEscapes", {u"Salt=a\\nb", u"Salt"}, u"a\\nb"},
        ConfigCase{"ValueAfterFirstEquals", {u"Salt=a=b", u"Salt"}, u"a=b"},
        ConfigCase{"BooleanOnIsFalse", {u"Flag=1", u"Flag=on", u"Flag"}, u"0"},
        ConfigCase{"BooleanYes", {u"Flag=YeS", u"Flag"}, u"1"},
        ConfigCase{"BooleanTrue", {u"Flag=true", u"Flag"}, u"1"},
        ConfigCase{"IndexIsNotName", {u"Rounds[0]=4", u"Rounds(1)"}, u"4"},
        ConfigCase{"ZeroMemoryReportsWords", {u"ZeroMemory"}, u"False"},
        ConfigCase{"CommonIntegers", {u"CharsetMode=2", u"LogDebugOption=3", u"CharsetMode"}, u"2"},
        ConfigCase{"LogDebugFile", {u"LogDebugFile=/tmp/x", u"logdebugfile"}, u"/tmp/x"},
        ConfigCase{"LastErrorSetIgnored", {u"LastError=zzz", u"LastError"}, u""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Config, UnknownNameFailsWithMinusOne) {
    Probe p;
    // Names are matched as written, blanks included: in "Salt =x" the name is "Salt " and is
    // unknown. Blanks around a value are dropped, as the Salt row above shows.
    for (const Text& bad : {Text(u"Salt =x"), Text(u" Salt"), Text(u"Nope"), Text(u"")}) {
        try {
            p.Config(bad);
            ADD_FAILURE() << "accepted";
        } catch (const tc::EIPCCore& e) {
            EXPECT_EQ(e.Code, -1);
            EXPECT_STREQ(e.what(), "-1: Unknown config setting.");
        }
    }
    // LastError keeps the description without the "-1: " that what() puts in front, and reading it
    // is not a failure itself.
    EXPECT_EQ(p.Config(u"LastError"), u"Unknown config setting.");
}

TEST(Config, BadValuesAreRefusedAndKeepTheOldValue) {
    Probe p;
    EXPECT_THROW(p.Config(u"Rounds=abc"), tc::EIPCCore);
    // This is a well-formed number, but it lies beyond the 32-bit limit of 2147483647.
    EXPECT_THROW(p.Config(u"Rounds=99999999999"), tc::EIPCCore);
    EXPECT_THROW(p.Config(u"CodePage=4242"), tc::EIPCCore);
    // One sign only, also after the hex prefix.
    for (const Text& twoSigns : {Text(u"Rounds=--5"), Text(u"Rounds=+-5"), Text(u"Rounds=0x-5"),
                                 Text(u"Rounds=--9223372036854775808")})
        EXPECT_THROW(p.Config(twoSigns), tc::EIPCCore);
    // Read after all the refusals, so a single one that wrote its value would show here.
    EXPECT_EQ(p.Config(u"Rounds"), u"7");
    EXPECT_EQ(p.Config(u"CodePage"), u"0");
}

TEST(Config, ZeroMemoryIsSharedByTheClass) {
    Probe a, b;
    a.Config(u"ZeroMemory=yes");
    EXPECT_EQ(b.Config(u"ZeroMemory"), u"True");
    // Switching it off through the other object shows that sharing works both ways, and leaves the
    // common switch off for later tests.
    b.Config(u"ZeroMemory=0");
    EXPECT_EQ(a.Config(u"ZeroMemory"), u"False");
}

TEST(Config, CodePageChangesConversion) {
    Probe p;
    p.Config(u"CodePage=65001");
    EXPECT_EQ(p.toBytes(u"\u00fc"), bytesOf({0xC3, 0xBC}));
    // The code page must be set first, because the value is converted when it is written.
    p.Config(u"Salt=\u00fc");
    EXPECT_EQ(p.m_salt, bytesOf({0xC3, 0xBC}));
    // One character comes back, not two, so the read decodes the stored bytes as UTF-8 too.
    EXPECT_EQ(p.Config(u"Salt"), u"\u00fc");
}

// wipe() reaches the whole storage, and with it the inline buffer in which a
// string keeps a short text that the allocator never sees.
template <class Buffer>
void expectWipedInPlace(Buffer buffer) {
    // Address and capacity are taken before the wipe, which empties the buffer. The check below
    // reads through this pointer, so wipe() has to leave the storage with the buffer.
    const auto* storage = buffer.data();
    const std::size_t units = buffer.capacity();
    tc::wipe(buffer);
    EXPECT_TRUE(buffer.empty());
    // Runs to the capacity, not the old length, so units behind the text count as well.
    for (std::size_t i = 0; i < units; ++i) EXPECT_EQ(storage[i], 0) << "unit " << i;
}

TEST(Wipe, OverwritesShortAndLongTextsWhereTheyLie) {
    expectWipedInPlace(Text(u"pw"));
    expectWipedInPlace(Text(200, u'k'));
    // Fifteen characters is the longest text that libstdc++ keeps inside a std::string, so this
    // sits at the edge between inline and allocated storage.
    expectWipedInPlace(tc::SecureString("fifteen bytes!!"));
    expectWipedInPlace(std::string("salt"));
    expectWipedInPlace(Bytes(33, 0xA5));
}

TEST(Wipe, WipedClearsItsTextAtTheEndOfTheScope) {
    // The object is built in raw storage that belongs to the test, so the memory remains in place
    // once the object has been destroyed.
    alignas(tc::Wiped<Text>) unsigned char room[sizeof(tc::Wiped<Text>)];
    auto* held = new (room) tc::Wiped<Text>(Text(u"secret"));
    const char16_t* storage = (*held)->data();
    // An object made by placement new is not destroyed by itself, so the end of the scope is
    // played by hand.
    held->~Wiped();
    // Six units are few enough for libstdc++ to keep inside the string object, so storage points
    // into room.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(storage[i], 0) << "unit " << i;
}
