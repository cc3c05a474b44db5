// The key stretching of a message: a cancel comes back at once although
// scrypt cannot stop part-way, the work factor is known before any
// stretching runs, and memory that the stretching cannot have says so.
#include "age/age.h"
#include "craft.h"
#include "crypto/error.h"
#include "crypto/operation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <new>
#include <thread>

namespace {

using namespace tessarn::age;
using namespace tessarn::age::test;
namespace tc = tessarn::crypto;

// An observer whose cancel the test sets.
class CancelSwitch final : public tc::OperationObserver {
public:
    void progress(std::uint64_t, std::uint64_t) override {}
    bool cancelRequested() const override { return cancelled.load(); }
    std::atomic<bool> cancelled{false};
};

// A stretching that holds at its pause point until released, then gives
// zeros (the key messageAsking() seals for); it says when it is reached and
// when it has ended.
struct PausedStretch {
    std::promise<void> reached, released, ended;
    std::shared_future<void> release = released.get_future().share();
    std::shared_future<void> hasEnded = ended.get_future().share();
    std::thread::id ranOn;

    static Stretch of(const std::shared_ptr<PausedStretch>& p,
                      const std::function<void()>& atPause = {}) {
        return [p, atPause](std::uint8_t* key, std::string_view, std::string_view, int) {
            p->ranOn = std::this_thread::get_id();
            p->reached.set_value();
            if (atPause) atPause();
            p->release.wait_for(std::chrono::seconds(30));  // a test that fails ends
            std::fill(key, key + 32, std::uint8_t{0});
            p->ended.set_value();
        };
    }
};

TEST(AgeStretch, ACancelComesBackWhileTheStretchingStillRuns) {
    auto paused = std::make_shared<PausedStretch>();
    CancelSwitch observer;
    tc::ScopedObserver scope(&observer);
    // The cancel comes while the stretching holds: it cannot end before it
    // is released, so only a caller that stops waiting returns.
    const Stretch stretch =
        untilCancelled(PausedStretch::of(paused, [&observer] { observer.cancelled = true; }));
    EXPECT_THROW(decryptMessage(messageAsking(10), "any", kMaxWorkFactor, stretch), tc::ECancelled);
    EXPECT_EQ(paused->hasEnded.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the caller waited for the stretching";
    paused->released.set_value();
    paused->hasEnded.wait();
    EXPECT_NE(paused->ranOn, std::this_thread::get_id());
}

TEST(AgeStretch, WithoutACancelTheKeyArrivesAndWithoutAnObserverItRunsHere) {
    for (const bool observed : {true, false}) {
        auto paused = std::make_shared<PausedStretch>();
        paused->released.set_value();
        CancelSwitch observer;
        std::optional<tc::ScopedObserver> scope;
        if (observed) scope.emplace(&observer);
        const Bytes plain = decryptMessage(messageAsking(10, "kept"), "any", kMaxWorkFactor,
                                           untilCancelled(PausedStretch::of(paused)));
        EXPECT_EQ(std::string(plain.begin(), plain.end()), "kept") << observed;
        EXPECT_EQ(paused->ranOn == std::this_thread::get_id(), !observed);
    }
}

// Whatever the stretching raises reaches the caller; memory it cannot have
// is named as the stretching's.
TEST(AgeStretch, MemoryTheStretchingCannotHaveIsNamed) {
    CancelSwitch observer;
    for (const bool observed : {true, false}) {
        std::optional<tc::ScopedObserver> scope;
        if (observed) scope.emplace(&observer);
        const Stretch outOfMemory = [](std::uint8_t*, std::string_view, std::string_view, int) {
            throw std::bad_alloc();
        };
        try {
            decryptMessage(messageAsking(10), "any", kMaxWorkFactor, untilCancelled(outOfMemory));
            FAIL() << "decrypted";
        } catch (const tc::ENoMemory& e) {
            EXPECT_STREQ(e.what(), "not enough memory for the key stretching") << observed;
        }
    }
}

// The work factor as the decryption would stretch with it, read from the
// header alone: 2^22 comes back at once, and a header that fails before its
// stretching gives none.
TEST(AgeStretch, TheWorkFactorIsKnownBeforeAnyStretching) {
    EXPECT_EQ(stretchingWorkFactor(messageAsking(22)), 22);
    EXPECT_EQ(stretchingWorkFactor(armor(messageAsking(21))), 21);
    EXPECT_EQ(stretchingWorkFactor(armor(messageAsking(14))), 14);
    const std::string good = messageAsking(21);
    std::string otherRecipient = good;
    otherRecipient.replace(otherRecipient.find("scrypt"), 6, "X25519");
    for (const std::string& failing : {messageAsking(23), good.substr(0, good.find("---")),
                                       otherRecipient, std::string("not a message"), std::string()})
        EXPECT_FALSE(stretchingWorkFactor(failing).has_value()) << failing.substr(0, 40);
    EXPECT_FALSE(stretchingWorkFactor(good, 20).has_value()) << "the caller's limit";
}

}  // namespace
