// One operation seen as one run: nested scopes take their share, loops report
// into the innermost, and what the observer sees never goes back.
#include "crypto/operation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tc = tessarn::crypto;

namespace {

class Follower : public tc::OperationObserver {
public:
    void progress(std::uint64_t done, std::uint64_t total) override {
        EXPECT_EQ(total, tc::kOperationScale);
        seen.push_back(done);
    }
    bool cancelRequested() const override { return false; }
    bool followsOperations() const override { return follows; }
    void operationStarted(std::u16string_view name) override { names.emplace_back(name); }

    bool follows = true;
    std::vector<std::uint64_t> seen;
    std::vector<std::u16string> names;
};

void loop(std::uint64_t passes) {
    for (std::uint64_t i = 1; i <= passes; ++i) tc::currentObserver()->progress(i, passes);
}

bool neverGoesBack(const std::vector<std::uint64_t>& v) {
    for (std::size_t i = 1; i < v.size(); ++i)
        if (v[i] < v[i - 1]) return false;
    return true;
}

}  // namespace

TEST(OperationScope, StepsOfTheirWorkMakeOneRun) {
    Follower f;
    tc::ScopedObserver scope(&f);
    {
        tc::OperationScope op(u"Adding buddy 'a'", 100);
        {
            tc::OperationScope step(25);  // a quarter of the bar
            loop(10);
            EXPECT_EQ(f.seen.back(), tc::kOperationScale / 4);
        }
        {
            // A handler run inside: its own name is not shown, its steps share
            // its part of the bar.
            tc::OperationScope inner(u"Initialize Keys", 50);
            {
                tc::OperationScope a(10);
                loop(3);
            }
            tc::OperationScope b(40);
            loop(7);
        }
        EXPECT_EQ(f.seen.back(), tc::kOperationScale * 3 / 4);
        // A step whose report starts from zero again does not pull it back.
        tc::OperationScope last(25);
        tc::currentObserver()->progress(0, 5);
        loop(5);
    }
    EXPECT_EQ(f.names, std::vector<std::u16string>{u"Adding buddy 'a'"});
    EXPECT_TRUE(neverGoesBack(f.seen));
    EXPECT_EQ(f.seen.back(), tc::kOperationScale);
    EXPECT_EQ(tc::currentObserver(), &f);  // the plan is gone with its scope
}

TEST(OperationScope, WorkKnownPartWayRunsOnFromWhereTheBarIs) {
    Follower f;
    tc::ScopedObserver scope(&f);
    {
        tc::OperationScope op(u"Loading buddy 'b'", 100);
        {
            tc::OperationScope open(50);
            loop(4);
        }
        EXPECT_EQ(f.seen.back(), tc::kOperationScale / 2);
        // The stored PIM turns out large: the rest of the bar is its.
        op.setRemainingWork(1000);
        tc::OperationScope calc(1000);
        tc::currentObserver()->progress(1, 2);
        EXPECT_EQ(f.seen.back(), tc::kOperationScale * 3 / 4);
    }
    EXPECT_TRUE(neverGoesBack(f.seen));
    EXPECT_EQ(f.seen.back(), tc::kOperationScale);
}

TEST(OperationScope, AnEstimateThatShrinksPartWayDoesNotPullTheBarBack) {
    Follower f;
    tc::ScopedObserver scope(&f);
    {
        tc::OperationScope op(u"Loading buddy 'c'", 100);
        {
            tc::OperationScope step(100);  // the whole operation, as first planned
            for (std::uint64_t i = 1; i <= 8; ++i) tc::currentObserver()->progress(i, 10);
            EXPECT_EQ(f.seen.back(), tc::kOperationScale * 8 / 10);
            // Far less is left than planned: the step's share shrinks to a
            // tenth, behind where the bar already is.
            step.setRemainingWork(10);
            tc::currentObserver()->progress(1, 2);
            EXPECT_EQ(f.seen.back(), tc::kOperationScale * 8 / 10);
            tc::currentObserver()->progress(2, 2);
        }
    }
    EXPECT_TRUE(neverGoesBack(f.seen));
    EXPECT_EQ(f.seen.back(), tc::kOperationScale);
}

TEST(OperationScope, AnInnerScopeOfUnknownWorkTakesItsShareOnceKnown) {
    Follower f;
    tc::ScopedObserver scope(&f);
    tc::OperationScope op(u"outer", 40);
    {
        tc::OperationScope inner(u"Encrypting the message", 0);
        inner.setRemainingWork(20);
        loop(2);
        EXPECT_EQ(f.seen.back(), tc::kOperationScale / 2);
    }
    EXPECT_EQ(f.seen.back(), tc::kOperationScale / 2);
}

TEST(OperationScope, AnObserverThatFollowsStepsSeesThemUnchanged) {
    Follower f;
    f.follows = false;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> raw;
    struct Raw : tc::OperationObserver {
        std::vector<std::pair<std::uint64_t, std::uint64_t>>* out;
        void progress(std::uint64_t d, std::uint64_t t) override { out->push_back({d, t}); }
        bool cancelRequested() const override { return false; }
    } observer;
    observer.out = &raw;
    tc::ScopedObserver scope(&observer);
    tc::OperationScope op(u"Wiping 'c'", 250);
    loop(3);
    EXPECT_EQ(raw, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}, {2, 3}, {3, 3}}));
}
