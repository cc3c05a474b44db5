// The busy panel's bar: every report drawn, its value told to assistive
// technology at most once an interval, and the last one always.
#include "gui/progress_bar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

using tessarn::gui::ProgressBar;

namespace {

class ProgressBarTest : public testing::Test {
protected:
    ProgressBarTest()
        : bar(nullptr, [this] { return now; }), told(&bar, &QProgressBar::valueChanged) {
        bar.setRange(0, 1000);
        bar.clear();
        told.clear();
    }

    std::int64_t now = 1'000'000;
    ProgressBar bar;
    QSignalSpy told;  // valueChanged goes with each value event
};

}  // namespace

TEST_F(ProgressBarTest, AFloodOfReportsIsToldFiveTimesASecond) {
    // 1000 reports over two seconds.
    for (int v = 1; v <= 1000; ++v) {
        now += 2;
        bar.report(v);
        EXPECT_EQ(bar.drawn(), v);
    }
    EXPECT_LE(told.count(), 2000 / ProgressBar::kToldIntervalMs + 1);
    EXPECT_GE(told.count(), 2000 / ProgressBar::kToldIntervalMs - 1);
    EXPECT_EQ(bar.text(), QStringLiteral("100%"));
    bar.finish();
    EXPECT_EQ(bar.value(), 1000);
    EXPECT_EQ(told.takeLast().at(0).toInt(), 1000);
}

TEST_F(ProgressBarTest, AHeldValueIsToldOnceItsIntervalIsOver) {
    bar.report(10);  // the first is told at once
    ASSERT_EQ(told.count(), 1);
    now += 50;
    bar.report(20);
    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(told.count(), 1);
    // No further report: the work pauses here, and the value goes out anyway.
    now += ProgressBar::kToldIntervalMs;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 20; }, 2000));
    EXPECT_EQ(told.count(), 2);
    bar.finish();  // nothing new to tell
    EXPECT_EQ(told.count(), 2);
    bar.clear();
    EXPECT_EQ(bar.drawn(), 0);
    EXPECT_EQ(bar.value(), 0);
}
