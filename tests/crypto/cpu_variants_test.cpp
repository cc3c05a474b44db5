// The one choice among a primitive's variants, on a table of its own: a
// variant runs when it is built in and the processor has what it needs; the
// fastest is the last of those; a variant asked for that does not run gives
// the fastest instead.
#include "crypto/detail/cpu_variants.h"

#include <gtest/gtest.h>

namespace td = tessarn::crypto::detail;

namespace {

enum class Kind { Portable, Absent, Plain, Impossible };

struct Impl {
    Kind variant;
    td::CpuFeature needs;
};

// A set no processor has, and the empty one.
const td::CpuFeature kNoProcessor = static_cast<td::CpuFeature>(1u << 31);
const Impl kPortable{Kind::Portable, td::CpuFeature::None};
const Impl kPlain{Kind::Plain, td::CpuFeature::None};
const Impl kImpossible{Kind::Impossible, kNoProcessor};

}  // namespace

TEST(CpuVariants, TheFastestIsTheLastThatRunsHere) {
    const Impl* const all[] = {&kPortable, nullptr, &kPlain, &kImpossible};
    const td::CpuVariants<Impl> variants{all};
    EXPECT_TRUE(variants.runs(Kind::Portable));
    EXPECT_FALSE(variants.runs(Kind::Absent));
    EXPECT_TRUE(variants.runs(Kind::Plain));
    EXPECT_FALSE(variants.runs(Kind::Impossible));
    EXPECT_EQ(variants.fastest().variant, Kind::Plain);
    struct Row {
        Kind asked, given;
    };
    for (const Row& r : {Row{Kind::Portable, Kind::Portable}, Row{Kind::Absent, Kind::Plain},
                         Row{Kind::Plain, Kind::Plain}, Row{Kind::Impossible, Kind::Plain}})
        EXPECT_EQ(variants.runnable(r.asked).variant, r.given) << static_cast<int>(r.asked);
}

TEST(CpuVariants, ThePortableOneWhenNothingElseRuns) {
    const Impl* const all[] = {&kPortable, nullptr, nullptr, &kImpossible};
    const td::CpuVariants<Impl> variants{all};
    EXPECT_EQ(variants.fastest().variant, Kind::Portable);
    EXPECT_EQ(variants.runnable(Kind::Impossible).variant, Kind::Portable);
}

TEST(CpuVariants, TheProcessorRunsTheEmptySetAndNoUnknownFeature) {
    EXPECT_TRUE(td::cpuRuns(td::CpuFeature::None));
    EXPECT_FALSE(td::cpuRuns(kNoProcessor));
}
