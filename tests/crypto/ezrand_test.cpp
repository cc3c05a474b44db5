// TipcEzRand and its ISAAC generator.
#include "crypto/ezrand.h"
#include "crypto/hex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace tc = tessarn::crypto;
using tc::Bytes;
using tc::Text;

namespace {

// Runs the action and demands an EIPCCore whose Code and description() both match. ADD_FAILURE
// records the miss without throwing, so by default a missing exception does not end the calling
// test. An exception of another type passes through to GoogleTest, which fails the test.
void expectFailure(const std::function<void()>& action, int code, const std::string& description) {
    try {
        action();
        ADD_FAILURE() << "no EIPCCore, expected " << code << ": " << description;
    } catch (const tc::EIPCCore& e) {
        EXPECT_EQ(e.Code, code) << e.what();
        EXPECT_EQ(e.description(), description);
    }
}

// Takes the generator by reference and moves it on by count words, so a second call continues
// where the first stopped. Each word is printed as a number, high digit first and padded to eight
// digits: 5 gives 00000005.
std::string wordsHex(tc::IsaacGenerator& g, std::size_t count) {
    std::string out;
    // Eight hex digits and the terminating zero that snprintf writes.
    char buf[9];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, "%08x", g.next());
        out += buf;
    }
    return out;
}

// The seed of the system's wipe generator has this shape: 38 characters, letters,
// digits, double quotes, a dollar sign and three characters outside ASCII.
const Text kSeed = u"k3\"v9$q0z\u00e4m2x7\u00f6w1\"r8t4y6u5i0o\u00df9p3a2s1d";

}  // namespace

// One stretch of the expected output. The number of words is not stored: the test takes it from
// the length of the hex string, which must therefore be a multiple of eight digits.
struct IsaacSlice {
    const char* name;
    std::size_t first;  // index of the first word
    const char* words;
};

class EzRandIsaacReference : public testing::TestWithParam<IsaacSlice> {};

TEST_P(EzRandIsaacReference, AllZeroSeed) {
    const std::uint32_t zero[tc::IsaacGenerator::kWords] = {};
    tc::IsaacGenerator g(zero);
    // Words can only be reached in order, so those before the slice are drawn and dropped. For the
    // slice at 248, the eight words after the skip end the first round and the next eight come
    // from the second.
    for (std::size_t i = 0; i < GetParam().first; ++i) g.next();
    // 128 digits make 16 words, 64 digits make 8.
    EXPECT_EQ(wordsHex(g, std::strlen(GetParam().words) / 8), GetParam().words);
}

// Bob Jenkins' reference output randvect.txt: randinit(TRUE) on an all-zero
// randrsl, then two isaac() rounds, each printing randrsl[0..255]. Words 0-15,
// the two lines around the end of the first round (248-263) and the last line.
INSTANTIATE_TEST_SUITE_P(
    Randvect, EzRandIsaacReference,
    testing::Values(IsaacSlice{"Words0To15", 0,
                               "f650e4c8e448e96d98db2fb4f5fad54f433f1afbedec154ad837048746ca4f9a"
                               "5de3743e88381097f1d444eb823cedb66a83e1e04a5f6355c744243325890e2e"},
                    IsaacSlice{"Words248To263", 248,
                               "b8f6fd4a6a158d1001913fd3af7d1fb80b5e435f90c107576554abda7a68710f"
                               "82ac484fd7e1c7be95c85eaa94a302f44d3cfbda786b29081010b27582d53d12"},
                    IsaacSlice{"Words504To511", 504,
                               "9d8d190886ba527ff943f672ef73fbf046d95ca5c54cd95b9d855e894bb5af29"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(EzRandIsaac, SeedBytesAreLittleEndianWordsZeroPadded) {
    // Bytes 1, 2, 3, 4 make 0x04030201 with the first byte lowest. The lone 5 is filled up with
    // three zero bytes, and the initializer leaves the remaining words zero.
    std::uint32_t words[tc::IsaacGenerator::kWords] = {0x04030201u, 0x00000005u};
    tc::IsaacGenerator fromWords(words);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    auto fromBytes = tc::IsaacGenerator::fromBytes(bytes, sizeof bytes);
    // 300 words go past the 256 of one round, so the state carried into the second round is
    // compared too.
    EXPECT_EQ(wordsHex(fromBytes, 300), wordsHex(fromWords, 300));

    // Only the first 1024 bytes count.
    Bytes long1(1024, 0x5A), long2(1024, 0x5A);
    // The two seeds now differ only in byte 1025. If that byte entered the state, the outputs
    // would part.
    long1.push_back(1);
    long2.push_back(2);
    auto a = tc::IsaacGenerator::fromBytes(long1.data(), long1.size());
    auto b = tc::IsaacGenerator::fromBytes(long2.data(), long2.size());
    EXPECT_EQ(wordsHex(a, 64), wordsHex(b, 64));
}

TEST(EzRand, BytesAreTheWordsLowByteFirst) {
    tc::TipcEzRand r;
    r.setSeed(kSeed);
    r.setRandBytesLength(10);
    r.GetNextBytes();
    const Bytes seed = tc::textToBytes(kSeed);
    // 38 characters give 38 bytes, so the three characters outside ASCII took one byte each; as
    // UTF-8 they would take two each and the size would be 41. The generator below needs these
    // exact bytes to follow the one inside r.
    ASSERT_EQ(seed.size(), 38u);
    auto g = tc::IsaacGenerator::fromBytes(seed.data(), seed.size());
    Bytes expected;
    // Ten bytes need words 0 and 1 whole and the two low bytes of word 2, so three words are
    // drawn.
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t w = g.next();
        for (int j = 0; j < 4; ++j) expected.push_back(static_cast<std::uint8_t>(w >> (8 * j)));
    }
    expected.resize(10);  // the last word cut to what is still needed
    EXPECT_EQ(r.randBytes(), expected);
    // The next draw goes on with word 3, not with the rest of word 2.
    r.setRandBytesLength(4);
    r.GetNextBytes();
    // g has given three words above, so this is word 3, the one the second draw must start with.
    const std::uint32_t w = g.next();
    EXPECT_EQ(r.randBytes(),
              (Bytes{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                     static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)}));
}

TEST(EzRand, SameSeedSameBytesAcrossInstances) {
    tc::TipcEzRand a, b;
    for (auto* r : {&a, &b}) {
        r->setSeed(kSeed);
        r->setMin(9999);
        r->setMax(999999999);
        r->setRandBytesLength(65536);
    }
    a.GetNextBytes();
    b.GetNextBytes();
    EXPECT_EQ(a.randBytes(), b.randBytes());
    EXPECT_EQ(a.randBytes().size(), 65536u);
    // A copy, because the next draw replaces the bytes held by the instance.
    const Bytes firstPass = a.randBytes();
    a.GetNextBytes();
    EXPECT_NE(a.randBytes(), firstPass);  // the sequence goes on

    // Writing the seed again starts the sequence again.
    a.setSeed(kSeed);
    // The seed text is the same as before, so the restart must come from the act of setting it and
    // not from a changed value.
    a.GetNextBytes();
    EXPECT_EQ(a.randBytes(), firstPass);
}

TEST(EzRand, RandBytesAsTextKeepsEveryByteIncludingZero) {
    tc::TipcEzRand r;
    r.setSeed(u"zero bytes");
    r.setRandBytesLength(65536);
    r.GetNextBytes();
    const Text t = r.RandBytes();
    ASSERT_EQ(t.size(), 65536u);
    // Among 65536 bytes a zero is expected about 256 times. Without this check the test could pass
    // on output that has no zero in it and prove nothing about them.
    EXPECT_NE(t.find(u'\0'), Text::npos);
    EXPECT_EQ(tc::bytesToText(r.randBytes()), t);
}

class EzRandLength : public testing::TestWithParam<std::int32_t> {};

TEST_P(EzRandLength, IsFilledExactly) {
    tc::TipcEzRand r;
    r.setSeed(u"s");
    r.setRandBytesLength(GetParam());
    r.GetNextBytes();
    EXPECT_EQ(r.randBytes().size(), static_cast<std::size_t>(GetParam()));
    EXPECT_EQ(r.RandBytes().size(), static_cast<std::size_t>(GetParam()));
}

// Zero must give empty results, and lengths that are not multiples of four cut the last word: 1023
// is 255 words and 3 bytes, 4097 is 1024 words and 1 byte.
INSTANTIATE_TEST_SUITE_P(Lengths, EzRandLength, testing::Values(0, 1, 3, 4, 5, 7, 16, 1023, 4097));

TEST(EzRand, Failures) {
    tc::TipcEzRand r;
    r.setSeed(u"s");
    r.setMin(5);
    r.setMax(5);
    // Equal limits are refused as well, although GetNextInt includes both ends.
    expectFailure([&] { r.GetNextBytes(); }, 105, "Min must be less than max.");
    expectFailure([&] { r.GetNextInt(); }, 105, "Min must be less than max.");
    // The limits must be valid from here on, or their error would be reported in place of the one
    // for the length.
    r.setMax(6);
    r.setRandBytesLength(-1);
    expectFailure([&] { r.GetNextBytes(); }, 105, "RandBytesLength must not be negative.");
    EXPECT_TRUE(r.randBytes().empty());
    r.setRandBytesLength(8);
    const int unbuilt[] = {tc::raSecurePlatform, tc::raMSCryptoAPI, tc::raPlatform, tc::raRC4Random,
                           7};
    for (int algorithm : unbuilt) {
        r.setAlgorithm(algorithm);
        expectFailure([&] { r.GetNextBytes(); }, 101, "Unsupported algorithm");
    }
    r.setAlgorithm(tc::raISAAC);
    EXPECT_NO_THROW(r.GetNextBytes());
    // A draw that succeeds does not clear LastError; it still holds the text of the last failure.
    EXPECT_EQ(r.Config(u"LastError"), u"Unsupported algorithm");
}

TEST(EzRand, MinAndMaxAreCheckedOnlyWhenSeeding) {
    tc::TipcEzRand r;
    r.setSeed(u"s");
    // The first draw seeds the generator while the limits are still the defaults 0 and 100. The
    // reversed limits set afterwards go unnoticed until a seed is written again.
    r.GetNextBytes();
    r.setMin(50);
    r.setMax(10);
    EXPECT_NO_THROW(r.GetNextBytes());
    r.setSeed(u"s");
    expectFailure([&] { r.GetNextBytes(); }, 105, "Min must be less than max.");
}

TEST(EzRand, EmptySeedIsReplacedByTheTime) {
    tc::TipcEzRand r;
    r.GetNextBytes();
    const std::string seed = tc::utf16ToUtf8(r.Seed());
    ASSERT_FALSE(seed.empty());
    std::size_t used = 0;
    const long long n = std::stoll(seed, &used);
    // stoll stops at the first character that is not part of a number, so "12ab" would give 12
    // with used at 2. Comparing used with the size demands that the whole seed is a number.
    EXPECT_EQ(used, seed.size());
    EXPECT_GE(n, INT32_MIN);
    EXPECT_LE(n, INT32_MAX);
    EXPECT_EQ(r.randBytes().size(), 16u);
}

TEST(EzRand, GetNextIntStaysInMinToMaxBothIncluded) {
    tc::TipcEzRand r;
    r.setSeed(kSeed);
    r.setMin(-2);
    r.setMax(2);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        r.GetNextInt();
        EXPECT_GE(r.RandInt(), -2);
        EXPECT_LE(r.RandInt(), 2);
        seen.insert(r.RandInt());
    }
    // With the bounds checked on each draw, five distinct values can only be -2, -1, 0, 1 and 2,
    // so both ends were reached. The seed is fixed, so the outcome does not vary between runs.
    EXPECT_EQ(seen.size(), 5u);

    // The widest range holds 4294967296 values, one more than a 32-bit count can express.
    r.setMin(INT32_MIN);
    r.setMax(INT32_MAX);
    EXPECT_NO_THROW(r.GetNextInt());
}

TEST(EzRand, ResetAndDefaults) {
    tc::TipcEzRand r;
    EXPECT_EQ(r.Algorithm(), tc::raISAAC);
    EXPECT_EQ(r.Max(), 100);
    EXPECT_EQ(r.Min(), 0);
    EXPECT_EQ(r.RandBytesLength(), 16);
    EXPECT_EQ(r.RandInt(), 0);
    EXPECT_EQ(r.Config(u"OutputEncoding"), u"0");
    EXPECT_NO_THROW(r.Config(u"OutputEncoding=0"));
    expectFailure([&] { r.Config(u"OutputEncoding=1"); }, tc::kInvalidSettingValue,
                  "Invalid config value.");

    // Moves the settings off their defaults and fills both results, so that the checks after Reset
    // can tell a cleared value from an untouched one.
    r.setSeed(kSeed);
    r.setMin(9999);
    r.setMax(999999999);
    r.setRandBytesLength(32);
    r.GetNextBytes();
    r.GetNextInt();
    r.Reset();
    EXPECT_EQ(r.Max(), 100);
    EXPECT_EQ(r.Min(), 0);
    EXPECT_EQ(r.RandBytesLength(), 16);
    EXPECT_EQ(r.RandInt(), 0);
    EXPECT_TRUE(r.Seed().empty());
    EXPECT_TRUE(r.randBytes().empty());
    // Seeded afresh: the same seed gives the first bytes again.
    r.setSeed(kSeed);
    r.setRandBytesLength(32);
    r.GetNextBytes();
    // An instance that was never reset gives the expected bytes. Had r kept its old generator
    // state, it would go on with the earlier sequence and differ.
    tc::TipcEzRand other;
    other.setSeed(kSeed);
    other.setRandBytesLength(32);
    other.GetNextBytes();
    EXPECT_EQ(r.randBytes(), other.randBytes());
}
