// The contact operations in their parts, as a window with a worker runs them:
// the start at the press, the run with its status texts going to the thread's
// observer, the end. They must show the status texts the whole handler
// repaints, in its order, and leave the window, the unit and the files as the
// whole handler leaves them.
#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/operation.h"

#include "contacts_fixture.h"

#include <exception>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace contacts_test;
using tessarn::app::Event;
using tessarn::app::EventOutcome;

namespace {

// What a worker's observer takes: the status texts, in order.
class StatusRecorder final : public tessarn::crypto::OperationObserver {
public:
    void progress(std::uint64_t, std::uint64_t) override {}
    bool cancelRequested() const override { return false; }
    void statusShown(std::u16string_view text) override { shown.emplace_back(text); }
    std::vector<Text> shown;
};

struct Ended {
    std::vector<Text> statuses;  // repainted, or shown through the observer
    EventOutcome outcome;
    Text statusBefore;  // the status line before the press
};

// The user's event as the handler runs it whole.
Ended whole(Window& w, Control c, Event e) {
    const std::size_t before = w.fe.repaintedStatus().size();
    if (e == Event::Click)
        w.fe.userClick(c);
    else
        w.fe.userDoubleClick(c);
    Ended ended;
    ended.statuses.assign(w.fe.repaintedStatus().begin() + static_cast<long>(before),
                          w.fe.repaintedStatus().end());
    ended.outcome = w.fe.lastOutcome().value_or(EventOutcome{});
    return ended;
}

// The same event in parts, the run under an observer of its own.
Ended inParts(Window& w, Control c, Event e) {
    const std::size_t before = w.fe.repaintedStatus().size();
    const auto work = w.form.longWorkOf(c, e);
    EXPECT_TRUE(work);
    Ended ended;
    if (!work) return ended;
    ended.statusBefore = w[Control::Status];
    ended.outcome = work->start();
    const auto repainted = [&] {
        ended.statuses.insert(ended.statuses.end(),
                              w.fe.repaintedStatus().begin() + static_cast<long>(before),
                              w.fe.repaintedStatus().end());
    };
    repainted();
    if (ended.outcome.kind != EventOutcome::Kind::Completed) {
        if (ended.outcome.shown()) w.fe.showMessage(ended.outcome.message);
        return ended;
    }
    StatusRecorder recorder;
    std::exception_ptr failure;
    {
        tessarn::crypto::ScopedObserver scope(&recorder);
        try {
            work->run();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    ended.statuses.insert(ended.statuses.end(), recorder.shown.begin(), recorder.shown.end());
    const std::size_t afterRun = w.fe.repaintedStatus().size();
    ended.outcome = work->end(failure);
    if (ended.outcome.shown()) w.fe.showMessage(ended.outcome.message);
    EXPECT_EQ(w.fe.repaintedStatus().size(), afterRun) << "the end repaints nothing";
    return ended;
}

// The boxes, with the work folder's name (which differs) taken out.
std::vector<Text> boxes(Window& w, const fs::path& folder) {
    const Text name = tessarn::crypto::utf8ToUtf16(folder.string());
    std::vector<Text> out = w.fe.messages();
    for (Text& box : out)
        for (std::size_t at; (at = box.find(name)) != Text::npos;)
            box.replace(at, name.size(), u"~");
    return out;
}

void expectSameEnd(Window& a, const Ended& byWhole, Window& b, const Ended& byParts,
                   const fs::path& folderA, const fs::path& folderB) {
    EXPECT_EQ(byParts.statuses, byWhole.statuses);
    EXPECT_EQ(byParts.outcome.kind, byWhole.outcome.kind);
    // The one difference: after a failure the status line in parts is back
    // to the one before the press, where the whole handler leaves the
    // sentence of the step it failed in.
    tessarn::app::WindowState expected = a.fe.state();
    if (byParts.outcome.kind == EventOutcome::Kind::Failed)
        expected[Control::Status].text = byParts.statusBefore;
    EXPECT_TRUE(b.fe.state() == expected);
    EXPECT_TRUE(b.unit == a.unit);
    EXPECT_EQ(boxes(b, folderB), boxes(a, folderA));
    for (const char* name : {"dora.bddy", "erik.bddy"})
        EXPECT_EQ(readFile(folderB / "profiles" / name), readFile(folderA / "profiles" / name))
            << name;
}

// Keys initialised on cheap inputs, PIN 3, the list password and a name.
void prepare(Window& w, const Text& name) {
    w.initializeKeys(u"dora's password", u"dora's passphrase", u"2");
    w.fe.userType(Control::Pin, u"3");
    w.fe.userType(Control::BddyLstPw, u"a list password long enough");
    w.fe.userType(Control::BuddyNameEdit, name);
    w.fe.clearMessages();
}

struct AddCase {
    const char* name;
    std::function<void(Window&, const fs::path&)> change;
};

class AddInParts : public testing::TestWithParam<AddCase> {};

TEST_P(AddInParts, ShowsTheWholeHandlersStatusesAndLeavesItsWindow) {
    TempFolder a, b;
    Window byWhole(a.path()), byParts(b.path());
    for (auto [w, folder] : {std::pair{&byWhole, a.path()}, std::pair{&byParts, b.path()}}) {
        prepare(*w, u"dora");
        GetParam().change(*w, folder);
    }
    const Ended whole_ = whole(byWhole, Control::AddBuddyBtn, Event::Click);
    const Ended parts = inParts(byParts, Control::AddBuddyBtn, Event::Click);
    expectSameEnd(byWhole, whole_, byParts, parts, a.path(), b.path());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddInParts,
    testing::Values(
        AddCase{"added", [](Window&, const fs::path&) {}},
        AddCase{"luksSelected", [](Window& w, const fs::path&) { w.fe.userClick(Control::LUKS); }},
        AddCase{"pinNoNumber",
                [](Window& w, const fs::path&) { w.fe.state()[Control::Pin].text = u"x"; }},
        AddCase{"pimNoNumber",
                [](Window& w, const fs::path&) { w.fe.state()[Control::Iter].text = u"x"; }},
        AddCase{"pimRefused",
                [](Window& w, const fs::path&) { w.fe.userType(Control::Iter, u"0"); }},
        AddCase{"folderIsAFile",
                [](Window&, const fs::path& folder) { writeFile(folder / "profiles", "x"); }}),
    [](const auto& param) { return std::string(param.param.name); });

// A profile "erik" added through the window of a first run; a second run
// (the window given) then loads it.
struct LoadCase {
    const char* name;
    std::function<void(Window&, const fs::path&)> change;
};

class LoadInParts : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadInParts, ShowsTheWholeHandlersStatusesAndLeavesItsWindow) {
    TempFolder a, b;
    Window byWhole(a.path()), byParts(b.path());
    for (auto [w, folder] : {std::pair{&byWhole, a.path()}, std::pair{&byParts, b.path()}}) {
        {
            Window adding(folder);
            prepare(adding, u"erik");
            adding.fe.userClick(Control::VeraCrypt);
            adding.fe.userClick(Control::Calc);
            adding.fe.userClick(Control::AddBuddyBtn);
            ASSERT_TRUE(adding.fe.messages().empty());
        }
        prepare(*w, u"");
        w->fe.setText(Control::Message, u"the memo before");
        w->fe.refreshBuddyList();
        ASSERT_TRUE(w->fe.selectBuddyItem(u"erik.bddy"));
        GetParam().change(*w, folder);
    }
    const Ended whole_ = whole(byWhole, Control::BuddyList, Event::DblClick);
    const Ended parts = inParts(byParts, Control::BuddyList, Event::DblClick);
    expectSameEnd(byWhole, whole_, byParts, parts, a.path(), b.path());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadInParts,
    testing::Values(
        LoadCase{"loaded", [](Window&, const fs::path&) {}},
        LoadCase{"wrongPin", [](Window& w, const fs::path&) { w.fe.userType(Control::Pin, u"4"); }},
        LoadCase{"pinNoNumber",
                 [](Window& w, const fs::path&) { w.fe.state()[Control::Pin].text = u"x"; }},
        LoadCase{"noneSelected",
                 [](Window& w, const fs::path&) { w.fe.state().buddySelected = -1; }},
        LoadCase{
            "fileGone",
            [](Window&, const fs::path& folder) { fs::remove(folder / "profiles" / "erik.bddy"); }},
        LoadCase{"notHex",
                 [](Window&, const fs::path& folder) {
                     writeFile(folder / "profiles" / "erik.bddy", "not a profile");
                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// An observer that has been asked to cancel before the run begins.
class CancelledObserver final : public tessarn::crypto::OperationObserver {
public:
    void progress(std::uint64_t, std::uint64_t) override {}
    bool cancelRequested() const override { return true; }
};

// The run of the parts under an observer; what it raised, if anything.
std::exception_ptr runParts(tessarn::app::LongWork& work,
                            tessarn::crypto::OperationObserver& observer) {
    tessarn::crypto::ScopedObserver scope(&observer);
    try {
        work.run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The window's thread never waits for the disk: the press writes no file and
// makes no folder, the run leaves the profile complete, and the end, on the
// window's thread, writes nothing (the folder moved away stays away).
TEST(AddInParts, WritesTheProfileInTheRunAndNothingAtTheEnds) {
    TempFolder dir, twin;
    Window w(dir.path()), byWhole(twin.path());
    prepare(w, u"dora");
    prepare(byWhole, u"dora");
    byWhole.fe.userClick(Control::AddBuddyBtn);
    const fs::path profiles = dir.path() / "profiles";
    const auto work = w.form.longWorkOf(Control::AddBuddyBtn, Event::Click);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->start().kind, EventOutcome::Kind::Completed);
    EXPECT_FALSE(fs::exists(profiles));
    StatusRecorder recorder;
    ASSERT_FALSE(runParts(*work, recorder));
    EXPECT_EQ(readFile(profiles / "dora.bddy"), readFile(twin.path() / "profiles" / "dora.bddy"));
    fs::rename(profiles, dir.path() / "moved");
    EXPECT_EQ(work->end(nullptr).kind, EventOutcome::Kind::Completed);
    EXPECT_FALSE(fs::exists(profiles));
    EXPECT_EQ(w[Control::Status], byWhole[Control::Status]);
}

// A write that fails in the run ends as the whole handler's does, with the
// sealed text, never the plain record, left in the memo.
TEST(AddInParts, AFailedWriteEndsAsTheWholeHandlersWithTheSealedTextInTheMemo) {
    TempFolder a, b;
    Window byWhole(a.path()), byParts(b.path());
    for (auto [w, folder] : {std::pair{&byWhole, a.path()}, std::pair{&byParts, b.path()}}) {
        prepare(*w, u"fay");
        fs::create_directory(makeProfilesFolder(folder) / "fay.bddy");
    }
    const Ended whole_ = whole(byWhole, Control::AddBuddyBtn, Event::Click);
    const Ended parts = inParts(byParts, Control::AddBuddyBtn, Event::Click);
    expectSameEnd(byWhole, whole_, byParts, parts, a.path(), b.path());
    EXPECT_EQ(parts.outcome.kind, EventOutcome::Kind::Failed);
    ASSERT_EQ(byParts.fe.messages().size(), 1u);
    EXPECT_TRUE(isUpperHex(byParts.fe.memoText()));
    EXPECT_EQ(byParts[Control::BuddyNameEdit], u"fay");
}

// The load reads its file in the run: a file gone after the press fails
// there, and a cancel before the run reads nothing and leaves the window.
TEST(LoadInParts, ReadsTheFileInTheRun) {
    for (const bool cancel : {false, true}) {
        TempFolder dir;
        {
            Window adding(dir.path());
            prepare(adding, u"erik");
            adding.fe.userClick(Control::AddBuddyBtn);
        }
        Window w(dir.path());
        prepare(w, u"");
        w.fe.setText(Control::Message, u"the memo before");
        w.fe.refreshBuddyList();
        ASSERT_TRUE(w.fe.selectBuddyItem(u"erik.bddy"));
        const auto before = w.fe.state();
        const auto work = w.form.longWorkOf(Control::BuddyList, Event::DblClick);
        ASSERT_TRUE(work);
        ASSERT_EQ(work->start().kind, EventOutcome::Kind::Completed);
        fs::remove(dir.path() / "profiles" / "erik.bddy");
        StatusRecorder recorder;
        CancelledObserver cancelled;
        const auto failure = cancel ? runParts(*work, cancelled) : runParts(*work, recorder);
        const EventOutcome ended = work->end(failure);
        if (cancel) {
            EXPECT_EQ(ended.kind, EventOutcome::Kind::Cancelled);
            EXPECT_TRUE(w.fe.state() == before);
        } else {
            EXPECT_EQ(ended.kind, EventOutcome::Kind::Failed);
            EXPECT_NE(utf8(ended.message).find("erik.bddy"), std::string::npos);
            EXPECT_EQ(w.fe.memoText(), Text());
            EXPECT_EQ(w[Control::BuddyNameEdit], Text());
        }
    }
}

}  // namespace
