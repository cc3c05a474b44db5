// How the window's user events end, as the callers of the handlers see it.
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tessarn::app;
using Kind = EventOutcome::Kind;

namespace {

// Members are built in the order they are declared, so fe and unit must stand before form, whose
// constructor takes both.
struct Window {
    Window()
        : fe(initialWindowState(
                 {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}),
             std::filesystem::temp_directory_path()),
          form(fe, unit) {}
    HeadlessFrontEnd fe;
    Unit1 unit;
    TTessarn form;
};

}  // namespace

TEST(EventOutcome, TheEventTableMarksTheLongWork) {
    Window w;
    struct Case {
        Control control;
        Event event;
        bool isLong;
    };
    const Case cases[] = {
        {Control::Calc, Event::Click, true},
        {Control::Cipher, Event::Click, true},
        {Control::Plain, Event::Click, true},
        {Control::AddBuddyBtn, Event::Click, true},
        {Control::DeleteBuddyBtn, Event::Click, true},
        {Control::BuddyList, Event::DblClick, true},
        {Control::BuddyList, Event::Click, false},
        {Control::Default, Event::Click, false},
        {Control::I, Event::Change, false},
        {Control::Algo1, Event::Click, false},
        {Control::Calc, Event::DblClick, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.form.longWorkOf(c.control, c.event) != nullptr, c.isLong)
            << controlName(c.control) << " " << static_cast<int>(c.event);
}

TEST(EventOutcome, RefusalDoneAndNotRunAreTold) {
    Window w;
    // Clears what went before, so an empty outcome after the next click means that no handler ran.
    w.fe.forgetOutcome();
    w.fe.userClick(Control::Calc);  // disabled until a key style is chosen
    EXPECT_FALSE(w.fe.lastOutcome().has_value());

    w.fe.userClick(Control::Default);
    w.fe.userType(Control::Iter, u"1");
    // Five characters are too few here, while the ten of Password10 pass below.
    w.fe.userType(Control::I, u"short");
    w.fe.userClick(Control::Calc);
    ASSERT_TRUE(w.fe.lastOutcome().has_value());
    EXPECT_EQ(w.fe.lastOutcome()->kind, Kind::Refused);
    // A refusal does not count as shown, although its box is already in the message list.
    EXPECT_FALSE(w.fe.lastOutcome()->shown());
    EXPECT_EQ(w.fe.messages().size(), 1u);  // the refusal's own box, once

    w.fe.userType(Control::I, u"Password10");
    w.fe.userClick(Control::Calc);
    EXPECT_EQ(w.fe.lastOutcome()->kind, Kind::Completed);
    // Still the one box from the refusal: a completed run adds none.
    EXPECT_EQ(w.fe.messages().size(), 1u);
}

TEST(EventOutcome, RefusedNameEndsAsRefused) {
    Window w;
    w.fe.userType(Control::BuddyNameEdit, u"../x");
    // Called on the form directly, so the outcome is the return value and not the front end's last
    // one.
    const EventOutcome outcome = w.form.handleUserEvent(Control::DeleteBuddyBtn, Event::Click);
    EXPECT_EQ(outcome.kind, Kind::Refused);
    ASSERT_EQ(w.fe.messages().size(), 1u);
}

// A failing assertion on a result says which one it got, by name.
TEST(ResultNames, FailingAssertionsNameTheResult) {
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(Control::Algo7), "Control::Algo7");
    EXPECT_EQ(PrintToString(tessarn::app::EventOutcome::Kind::Stopped),
              "EventOutcome::Kind::Stopped");
    EXPECT_EQ(PrintToString(tessarn::core::WipeEnd::WipedMeanwhile), "WipeEnd::WipedMeanwhile");
    EXPECT_EQ(PrintToString(tessarn::core::KeyInputFault::PimTooSmall),
              "KeyInputFault::PimTooSmall");
    EXPECT_EQ(PrintToString(tessarn::crypto::WipeStep::Removed), "WipeStep::Removed");
    EXPECT_EQ(PrintToString(tessarn::core::ContactsRule::Working), "ContactsRule::Working");
}
