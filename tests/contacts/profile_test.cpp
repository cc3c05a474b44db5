// The pure parts of a profile: PIN-derived inputs, the record, names and paths.
#include "core/profile.h"
#include "core/buddy_names.h"
#include "core/profile_file.h"

#include "contacts_fixture.h"

#include <gtest/gtest.h>

using tessarn::crypto::Text;

// Checks the value-in, value-out functions that sealing and loading rest on, with no window and no
// files. Three tables drive parameterised tests: PIN to salt and iteration count, typed name to
// normalised name and verdict, record text to its four fields. Single tests pin the paths, the
// joined record and the sealed length. Each table row carries a name that becomes the test's
// suffix, so the names within a table must differ.
struct SaltCase {
    const char* name;
    std::int32_t pin;
    Text salt;
    // 333 times the PIN, also wrapped to signed 32 bits: 333 * 7000000 = 2331000000, less 2^32,
    // gives -1963967296. Zero and negative counts are returned as they are; refusing such PINs is
    // left to the sealing.
    std::int32_t iterations;
};

class ProfileSalt : public testing::TestWithParam<SaltCase> {};

TEST_P(ProfileSalt, WrapsInThirtyTwoBits) {
    EXPECT_EQ(tessarn::core::profileSalt(GetParam().pin), GetParam().salt);
    EXPECT_EQ(tessarn::core::profileIterations(GetParam().pin), GetParam().iterations);
}

// P*P*P + 2P taken modulo 2^32 and read as signed: 1290 is the last PIN whose
// value fits; 1291^3 + 2582 = 2151687753 wraps to -2143279543, and
// 9999^3 + 19998 = 999700049997 = 232 * 2^32 + 3267637325 wraps to -1027329971.
INSTANTIATE_TEST_SUITE_P(
    Pins, ProfileSalt,
    testing::Values(SaltCase{"Zero", 0, u"0", 0}, SaltCase{"One", 1, u"3", 333},
                    SaltCase{"LastUnwrapped", 1290, u"2146691580", 429570},
                    SaltCase{"FirstWrapped", 1291, u"-2143279543", 429903},
                    SaltCase{"Largest", 9999, u"-1027329971", 3329667},
                    SaltCase{"Negative", -1, u"-3", -333},
                    SaltCase{"IterationsWrapToo", 7000000, u"1204920192", -1963967296}),
    [](const auto& row) { return std::string(row.param.name); });

struct NameCase {
    const char* name;
    Text typed;
    Text normalised;
    bool plain;  // the normalised name may name a file
};

class BuddyName : public testing::TestWithParam<NameCase> {};

TEST_P(BuddyName, NormalisesAndChecks) {
    const Text normalised = tessarn::core::normaliseBuddyName(GetParam().typed);
    EXPECT_EQ(normalised, GetParam().normalised);
    // The check gets the normalised name, not the typed one, because a cut can create a forbidden
    // name: "..bddy." loses ".bddy" from its middle and becomes "..".
    EXPECT_EQ(tessarn::core::checkBuddyName(normalised), GetParam().plain);
}

// The Nul row passes the length 3 explicitly, since a Text built from the bare pointer would end
// at the zero character and test just "a".
INSTANTIATE_TEST_SUITE_P(
    Names, BuddyName,
    testing::Values(NameCase{"Plain", u"alice", u"alice", true},
                    NameCase{"FinalExtension", u"alice.bddy", u"alice", true},
                    NameCase{"EveryOccurrence", u"bo.bddyb.bddy", u"bob", true},
                    NameCase{"CaseSensitive", u"bob.BDDY", u"bob.BDDY", true},
                    // The scan goes on behind each cut: ".bd" + "dy" joined is not cut again.
                    NameCase{"NoRescan", u"x.bd.bddydy", u"x.bddy", true},
                    NameCase{"Blanks", u" a b ", u" a b ", true},
                    NameCase{"Umlauts", u"J\u00fcrgen", u"J\u00fcrgen", true},
                    NameCase{"Empty", u"", u"", false},
                    NameCase{"OnlyExtension", u".bddy", u"", false},
                    NameCase{"Dot", u".", u".", false}, NameCase{"DotDot", u"..", u"..", false},
                    NameCase{"DotDotAfterCut", u"..bddy.", u"..", false},
                    NameCase{"Slash", u"../x", u"../x", false},
                    NameCase{"Absolute", u"/etc/passwd", u"/etc/passwd", false},
                    NameCase{"Backslash", u"..\\x", u"..\\x", false},
                    NameCase{"Tab", u"a\tb", u"a\tb", false},
                    NameCase{"LineBreak", u"a\nb", u"a\nb", false},
                    NameCase{"Nul", Text(u"a\0b", 3), Text(u"a\0b", 3), false},
                    NameCase{"Delete", u"a\u007f", u"a\u007f", false},
                    NameCase{"ThreeDotsArePlain", u"...", u"...", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProfilePath, IsBelowTheProfilesFolder) {
    EXPECT_EQ(tessarn::core::profilePath(u"alice"), "profiles/alice.bddy");
    // The path is UTF-8: U+00FC becomes the two bytes C3 BC.
    EXPECT_EQ(tessarn::core::profilePath(u"J\u00fcrgen"), "profiles/J\xC3\xBCrgen.bddy");
    // A list item already carries its extension, so none is added here, whereas profilePath
    // appends ".bddy" to the bare name.
    EXPECT_EQ(tessarn::core::profileItemPath(u"bob.bddy"), "profiles/bob.bddy");
}

TEST(ProfileRecord, FourLinesJoinedByCrLf) {
    EXPECT_EQ(tessarn::core::profileRecord(u"pw", u"pp", u"1337", u"0"), u"pw\r\npp\r\n1337\r\n0");
    // Empty fields keep their separators, three in all, and nothing follows the fourth field.
    EXPECT_EQ(tessarn::core::profileRecord(u"", u"", u"", u""), u"\r\n\r\n\r\n");
}

struct RecordCase {
    const char* name;
    Text text;
    std::array<Text, 4> fields;
};

class ReadRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(ReadRecord, MissingLinesAreEmptyAndExtraLinesIgnored) {
    EXPECT_EQ(tessarn::core::readProfileRecord(GetParam().text), GetParam().fields);
}

// FourthMissing and FourthEmpty give the same fields, so a reader can't tell a three-line record
// from one with an empty last line.
INSTANTIATE_TEST_SUITE_P(
    Records, ReadRecord,
    testing::Values(
        RecordCase{"Full", u"pw\r\npp\r\n1337\r\n2", {u"pw", u"pp", u"1337", u"2"}},
        RecordCase{"FourthMissing", u"pw\r\npp\r\n1337", {u"pw", u"pp", u"1337", u""}},
        RecordCase{"FourthEmpty", u"pw\r\npp\r\n1337\r\n", {u"pw", u"pp", u"1337", u""}},
        RecordCase{"Empty", u"", {u"", u"", u"", u""}},
        RecordCase{"OneLine", u"only", {u"only", u"", u"", u""}},
        RecordCase{"ExtraLines", u"a\r\nb\r\nc\r\nd\r\ne\r\nf", {u"a", u"b", u"c", u"d"}},
        RecordCase{"BareLfIsNoBreak", u"a\nb\r\nc", {u"a\nb", u"c", u"", u""}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SealedLength, SixtyBytesGiveTheDocumentedSize) {
    // This pins the fixture's length formula itself, without sealing anything. SealAndOpen
    // compares real file sizes with the same function, and its SixtyBytes row is a record of this
    // length.
    EXPECT_EQ(contacts_test::sealedLength(60), 38544u);
}
