// The work of the long operations, the PIM estimate, the banner's link and the
// characters that the code page lacks.
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "support/headless.h"
#include "window_logic/settings.h"
#include "window_logic/tessarn.h"
#include "window_logic/unit1.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace core = tessarn::core;

using namespace tessarn::app;

TEST(Work, GrowsWithThePimAndTheText) {
    EXPECT_LT(core::calcWork(0), core::calcWork(1));
    EXPECT_LT(core::calcWork(1000), core::calcWork(2000));
    // The final derivation dominates: 33 iterations a PIM step.
    EXPECT_GT(core::calcWorkOf(1000).finalKey, core::calcWorkOf(1000).salts);
    EXPECT_EQ(core::calcWork(-5), core::calcWork(0));
    EXPECT_LT(core::encryptWork(10), core::encryptWork(100000));
    EXPECT_LT(core::decryptWork(10), core::encryptWork(10));
    EXPECT_GT(core::profileSealWork(1234, 40),
              core::profileKeysWork(1234) + core::calcWork(core::kProfilePimValue));
}

// How long the calibration takes depends on the machine (and on a sanitizer):
// bench_keygen measures it against its 30 ms. What it yields does not.
TEST(PimTimeEstimate, CalibrationYieldsAUsableRate) {
    const core::PimTimeEstimate estimate;
    EXPECT_GT(estimate.unitsPerSecond(), 1000.0);
    EXPECT_TRUE(std::isfinite(estimate.unitsPerSecond()));
    // However short the budget, one run is measured.
    EXPECT_GT(core::PimTimeEstimate(std::chrono::milliseconds(0)).unitsPerSecond(), 1000.0);
}

TEST(PimTimeEstimate, FromARunScalesTheRunByTheWork) {
    const core::PimTimeEstimate estimate = core::PimTimeEstimate::fromRun(1000, 0.025);
    EXPECT_DOUBLE_EQ(estimate.seconds(1000), 0.025);
    EXPECT_NEAR(estimate.seconds(50000),
                0.025 * double(core::calcWork(50000)) / double(core::calcWork(1000)), 1e-12);
    // A run too short for the clock falls back on the PBKDF2 core's rate.
    EXPECT_GT(core::PimTimeEstimate::fromRun(1000, 0).unitsPerSecond(), 1000.0);
}

struct EstimateCase {
    double seconds;  // what the PIM takes at the rate of the case
    const char16_t* pim;
    const char16_t* shown;
};

class PimEstimateText : public testing::TestWithParam<EstimateCase> {};

TEST_P(PimEstimateText, ReadsAsAnApproximateTime) {
    const EstimateCase& c = GetParam();
    const Text pim = c.pim;
    const double rate = double(core::calcWork(core::numberOr(pim, 1))) / c.seconds;
    EXPECT_EQ(core::PimTimeEstimate::fromRate(rate).text(pim), Text(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, PimEstimateText,
                         testing::Values(EstimateCase{1.0, u"2500", u"\u2248 1.0 s"},
                                         EstimateCase{0.01, u"1", u"< 0.1 s"},
                                         EstimateCase{4.04, u"100000", u"\u2248 4.0 s"},
                                         EstimateCase{40.4, u"1000000", u"\u2248 40 s"},
                                         EstimateCase{400, u"9999999", u"\u2248 7 min"},
                                         EstimateCase{400000, u"9999999", u"\u2248 111.1 h"},
                                         EstimateCase{1, u"", u""}, EstimateCase{1, u"12a", u""}));

TEST(BannerLink, OnlyAnHttpsLinkFromTheSettingsIsOpened) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tessarn-link-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "tessarn.conf";
    struct Case {
        const char* line;
        const char16_t* link;
    };
    for (const Case& c :
         {Case{"BannerLink=https://example.org/shop?x=1\n", u"https://example.org/shop?x=1"},
          Case{"BannerLink=\n", u""}, Case{"BannerLink=http://example.org/\n", u""},
          Case{"BannerLink=https://a b/\n", u""}, Case{"BannerLink=file:///etc/passwd\n", u""},
          Case{"BannerLink=start amazon.url\n", u""}, Case{"# none\n", u""}}) {
        std::ofstream(file) << c.line;
        const Text link = loadBannerLink(file);
        EXPECT_EQ(link, Text(c.link)) << c.line;

        WindowState state = initialWindowState(defaultSampleTexts());
        state.bannerLink = link;
        HeadlessFrontEnd fe(state, dir);
        Unit1 unit;
        TTessarn t(fe, unit);
        const WindowState before = fe.state();
        fe.userClick(Control::Image1);
        EXPECT_TRUE(fe.state() == before);
        if (link.empty())
            EXPECT_TRUE(fe.openedLinks().empty()) << c.line;
        else
            EXPECT_EQ(fe.openedLinks(), std::vector<Text>{link});
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(loadBannerLink(dir / "missing.conf"), Text());
}

TEST(CodePage, CountsTheCharactersWindows1252Lacks) {
    using tessarn::crypto::charactersLackingInAnsi;
    EXPECT_EQ(charactersLackingInAnsi(u"Gr\u00fc\u00dfe \u20ac 100?").count, 0u);
    const auto snow = charactersLackingInAnsi(u"a\u2603b\u2713c\U0001F511");
    EXPECT_EQ(snow.count, 3u);  // the key is one character of two units
    EXPECT_EQ(snow.first, u"\u2603");
    const auto key = charactersLackingInAnsi(u"\U0001F511x");
    EXPECT_EQ(key.first, u"\U0001F511");
    // The text ends at its first U+0000, as the conversion does.
    EXPECT_EQ(charactersLackingInAnsi(Text(u"a\0\u2603", 3)).count, 0u);
}
