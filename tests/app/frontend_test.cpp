// The headless front end: its operations, radio and click semantics, the
// memo's lines and the file list.
#include "core/message.h"
#include "core/profile_file.h"
#include "support/headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace core = tessarn::core;

using namespace tessarn::app;
namespace fs = std::filesystem;

namespace {

class RecordingSink : public EventSink {
public:
    void dispatch(Control c, Event e) override { events.emplace_back(c, e); }
    EventOutcome handleUserEvent(Control c, Event e) override {
        dispatch(c, e);
        return {};
    }
    std::vector<std::pair<Control, Event>> events;
};

// The sink is a member of the fixture, so the pointer given to attach stays valid while a test
// body runs. The three sample texts are short ones that the tests can compare with.
class FrontEndTest : public testing::Test {
protected:
    FrontEndTest() : fe(initialWindowState({u"pw", u"pp", u"bl"})) { fe.attach(&sink); }
    HeadlessFrontEnd fe;
    RecordingSink sink;
};

}  // namespace

TEST_F(FrontEndTest, InitialStateHoldsTheDesignValues) {
    const auto& s = fe.state();
    EXPECT_EQ(s[Control::Iter].text, u"1337");
    EXPECT_EQ(s[Control::Iter].maxLength, 7);
    EXPECT_TRUE(s[Control::Iter].digitsOnly);
    EXPECT_EQ(s[Control::Pin].text, u"Pin");
    EXPECT_EQ(s[Control::Pin].maxLength, 4);
    EXPECT_EQ(s[Control::X3].text, u" ");
    EXPECT_EQ(s[Control::O].text, u"O");
    EXPECT_FALSE(s[Control::Calc].enabled);
    EXPECT_FALSE(s[Control::HashSalt1].visible);
    EXPECT_FALSE(s[Control::HashSalt2].enabled);
    EXPECT_EQ(s[Control::Message].text, u"Secret Message\r\n\r\n\r\n");
    EXPECT_EQ(s[Control::I].cue, u"Enter your password here");
    EXPECT_EQ(s[Control::VeraCrypt].parent, Control::Tessarn);
    EXPECT_EQ(s[Control::Default].parent, Control::KeySetupGroupBox);
    EXPECT_EQ(s[Control::Algo5].text, u"AES->TwoFish->CAST");
    EXPECT_EQ(s[Control::Status].text, u"Status");
    EXPECT_EQ(s[Control::BuddyNameEdit].text, u"Add BuddyName");
    EXPECT_EQ(s[Control::I].text, u"pw");
    // The design text has three line breaks, so the empty piece after the last one counts as the
    // fourth line.
    EXPECT_EQ(fe.memoLineCount(), 4);
    for (const Field& f : s.fields) EXPECT_EQ(f.name, controlName(f.id));
}

// tessarn-cli's help names the choices by the core's captions: they must be
// the window's buttons'.
TEST_F(FrontEndTest, ChoiceButtonsShowTheCoresCaptions) {
    const Control buttons[] = {Control::Algo1, Control::Algo2, Control::Algo3, Control::Algo4,
                               Control::Algo5, Control::Algo6, Control::Algo7};
    static_assert(std::size(buttons) == core::kChoiceCount);
    for (int i = 1; i <= core::kChoiceCount; ++i)
        EXPECT_EQ(fe.state()[buttons[i - 1]].text,
                  core::choiceCaption(static_cast<core::Choice>(i)))
            << "choice " << i;
}

TEST_F(FrontEndTest, WriteRunsChangeEventOnlyWhenTextDiffers) {
    // The fixture already put this text into the field, so writing it again changes nothing.
    fe.setText(Control::I, u"pw");
    EXPECT_TRUE(sink.events.empty());
    fe.setText(Control::I, u"new");
    fe.setText(Control::Status, u"no event for labels");
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0], std::make_pair(Control::I, Event::Change));
}

// The memo can hold a text in the components' byte form (Windows-1252): every
// way of reading it gives that text, and what a component takes of it is what
// it would take of the text.
TEST_F(FrontEndTest, MemoInByteFormReadsAsItsText) {
    using tessarn::crypto::Bytes;
    using tessarn::crypto::kAnsiCodePage;
    const Bytes bytes = {'a', 0xFC, '\r', '\n', 0x80, 0x00, 'z'};
    const Text text(u"a\u00fc\r\n\u20ac\0z", 7);

    fe.setMemoBytes(bytes, kAnsiCodePage);
    EXPECT_EQ(fe.text(Control::Message), text);
    EXPECT_EQ(fe.memoText(), text);
    EXPECT_EQ(fe.memoBytes(kAnsiCodePage), Bytes({'a', 0xFC, '\r', '\n', 0x80}));  // up to 0x00
    EXPECT_EQ(fe.memoBytes(tessarn::crypto::kUtf8CodePage),
              tessarn::crypto::textToBytes(text, tessarn::crypto::kUtf8CodePage));
    EXPECT_EQ(fe.memoLineCount(), 2);
    EXPECT_EQ(fe.memoLine(1), Text(u"\u20ac\0z", 3));
    EXPECT_TRUE(sink.events.empty());  // the memo has no change event

    fe.setMemoBytes(Bytes{'4', '1'}, kAnsiCodePage);

    // Reading the record brings the text into it; writing it drops the bytes.
    EXPECT_EQ(fe.state()[Control::Message].text, u"41");
    fe.setMemoBytes(bytes, kAnsiCodePage);
    fe.setText(Control::Message, u"typed");
    EXPECT_EQ(fe.memoBytes(kAnsiCodePage), Bytes({'t', 'y', 'p', 'e', 'd'}));
    fe.setMemoBytes(bytes, kAnsiCodePage);
    fe.clearMemo();
    EXPECT_EQ(fe.memoText(), u"");
    // Another code page keeps the text form.
    fe.setMemoBytes(Bytes{0xC3, 0xBC}, tessarn::crypto::kUtf8CodePage);
    EXPECT_EQ(fe.state()[Control::Message].text, u"\u00fc");
}

TEST_F(FrontEndTest, SelectingARadioClearsItsContainerAndRunsOnlyOnChange) {
    fe.setChecked(Control::Default, true);
    fe.setChecked(Control::Default, true);  // already selected: nothing runs
    fe.setChecked(Control::LUKS, true);
    EXPECT_FALSE(fe.checked(Control::Default));
    EXPECT_TRUE(fe.checked(Control::LUKS));
    // VeraCrypt sits on the window: selecting it leaves the group box alone.
    fe.setChecked(Control::VeraCrypt, true);
    // Radios exclude each other only within one parent. LUKS stays selected because its group box
    // is not VeraCrypt's parent.
    EXPECT_TRUE(fe.checked(Control::LUKS));
    fe.setChecked(Control::VeraCrypt, false);  // clearing runs nothing
    // Five calls give three events: neither selecting Default a second time nor clearing VeraCrypt
    // adds one. LUKS's selection clears Default without an event for Default.
    const std::vector<std::pair<Control, Event>> expected = {{Control::Default, Event::Click},
                                                             {Control::LUKS, Event::Click},
                                                             {Control::VeraCrypt, Event::Click}};
    EXPECT_EQ(sink.events, expected);
}

TEST_F(FrontEndTest, UserClickOnSelectedRadioRunsNothing) {
    fe.userClick(Control::Algo3);
    fe.userClick(Control::Algo3);
    fe.userClick(Control::Algo4);
    // The first click on Algo3 and the one on Algo4 count. Algo3 loses its mark through Algo4, and
    // that runs nothing.
    EXPECT_EQ(sink.events.size(), 2u);
    EXPECT_FALSE(fe.checked(Control::Algo3));
}

TEST_F(FrontEndTest, ProgrammaticClickRunsDisabledButtonUserClickDoesNot) {
    ASSERT_FALSE(fe.state()[Control::Calc].enabled);
    fe.userClick(Control::Calc);
    EXPECT_TRUE(sink.events.empty());
    // A click made by the program does not look at the enabled flag, unlike the user's click
    // above, so code can run a handler whose button is still grey.
    fe.click(Control::Calc);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].first, Control::Calc);
}

TEST_F(FrontEndTest, TypingHonoursLimitsAndDigitsOnly) {
    fe.userType(Control::Iter, u"12a34567890");
    // The letter is dropped before the limit is applied: 1234567890 is cut to seven digits.
    // Cutting first would leave 12a3456 and so only six digits.
    EXPECT_EQ(fe.text(Control::Iter), u"1234567");
    fe.userType(Control::Pin, u"99999");
    EXPECT_EQ(fe.text(Control::Pin), u"9999");
    fe.userType(Control::I, Text(200, u'x'));
    EXPECT_EQ(fe.text(Control::I).size(), 128u);
    // Programmatic writes are not bound by the typing limit.
    fe.setText(Control::K, Text(256, u'k'));
    EXPECT_EQ(fe.text(Control::K).size(), 256u);
}

TEST_F(FrontEndTest, MemoLinesAreJoinedByCrLf) {
    fe.clearMemo();
    // A cleared memo has no line at all, not one empty line, so the first append below puts no
    // line break in front of its text.
    EXPECT_EQ(fe.memoLineCount(), 0);
    fe.appendMemoLine(u"a");
    fe.appendMemoLine(u"");
    fe.appendMemoLine(u"c");
    // The empty line is kept as two line breaks in a row.
    EXPECT_EQ(fe.memoText(), u"a\r\n\r\nc");
    fe.setMemoLine(1, u"b");
    EXPECT_EQ(fe.memoLine(1), u"b");
    EXPECT_EQ(fe.memoLineCount(), 3);
    // Lines count from 0, so index 3 is the first one past the end of three lines.
    EXPECT_THROW(fe.memoLine(3), std::out_of_range);
}

TEST_F(FrontEndTest, SelectedItemOfEmptyListIsAnIndexError) {
    // The list was never filled and nothing is selected; the caller gets an exception here, not an
    // empty name.
    EXPECT_THROW(fe.selectedBuddyItem(), std::out_of_range);
}

// Gives each test a fresh folder with an empty profiles folder inside. Front ends built with this
// folder take relative names such as profiles/a.bddy from it, so the tests don't depend on the
// current directory.
class FileListTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tessarn-list-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "profiles");
    }
    void TearDown() override { fs::remove_all(dir); }
    void touch(const std::string& name) { std::ofstream(dir / "profiles" / name) << "00"; }
    fs::path dir;
};

TEST_F(FileListTest, ListsBddyFilesCaseInsensitivelyWithoutHiddenOnes) {
    for (const char* n :
         {"bob.bddy", "Alice.bddy", "carol.bddy", ".hidden.bddy", "notes.txt", "x.BDDY"})
        touch(n);
    // A folder is no profile, even when its name ends in .bddy.
    fs::create_directories(dir / "profiles" / "folder.bddy");
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.refreshBuddyList();
    // x.BDDY is missing as well: the ending has to match in its exact case.
    const std::vector<Text> expected = {u"Alice.bddy", u"bob.bddy", u"carol.bddy"};
    EXPECT_EQ(fe.state().buddyItems, expected);
    EXPECT_TRUE(fe.selectBuddyItem(u"bob.bddy"));
    EXPECT_EQ(fe.selectedBuddyItem(), u"bob.bddy");
}

// Saves of one name from many threads at once: each ends in a whole profile
// of its own or fails for a reason of its own; none finds its new file taken
// away by another save's clean-up of stale temporary files.
TEST_F(FileListTest, ConcurrentSavesOfOneNameAllSucceed) {
    constexpr int kThreads = 16, kSavesEach = 20;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread writes a letter of its own, from A to P, so a file mixed from two saves
            // would hold two different letters.
            const tessarn::crypto::Bytes bytes(64, static_cast<std::uint8_t>('A' + t));
            for (int i = 0; i < kSavesEach; ++i) {
                // The error is caught inside the thread, because an exception that leaves a
                // thread's function ends the whole process.
                try {
                    writeFileReplacing(dir / "profiles/x.bddy", bytes);
                } catch (const core::EFileError&) {
                    ++failures;
                }
            }
        });
    // The file and the folder are looked at only after every thread has ended, so no temporary
    // file of a running save can be met.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string now =
        tessarn::crypto::toStdString(core::readWholeFile(dir / "profiles/x.bddy"));
    ASSERT_EQ(now.size(), 64u);
    // Which thread wins is open; what counts is that all 64 bytes come from the same one.
    EXPECT_EQ(now, std::string(64, now[0]));
    for (const auto& e : fs::directory_iterator(dir / "profiles"))
        EXPECT_EQ(e.path().filename(), "x.bddy") << "temporary file left behind";
}

// The two moments at which another save of the same target may run its
// clean-up of stale temporary files: before this save has locked its new file
// (the clean-up takes the file away, and the save starts again under a new
// name) and after (the clean-up leaves the file alone). Both saves succeed,
// and the file holds what was committed last.
TEST_F(FileListTest, AnotherSaveBetweenCreateAndLockCostsARetryNotTheSave) {
    using tessarn::crypto::SaveStep;
    struct Case {
        SaveStep otherSaveAt;
        int creations;
    };
    class OtherSave : public tessarn::crypto::SaveObserver {
    public:
        OtherSave(fs::path target, SaveStep at) : m_target(std::move(target)), m_at(at) {}
        void reached(SaveStep step) override {
            if (step == SaveStep::Created) ++creations;
            if (step != m_at || m_done) return;
            m_done = true;
            writeFileReplacing(m_target, tessarn::crypto::Bytes(64, 'B'));
        }
        int creations = 0;

    private:
        fs::path m_target;
        SaveStep m_at;
        bool m_done = false;
    };
    const fs::path target = dir / "profiles/x.bddy";
    for (const Case& c : {Case{SaveStep::Created, 2}, Case{SaveStep::Locked, 1}}) {
        SCOPED_TRACE(c.otherSaveAt == SaveStep::Created ? "before the lock" : "after the lock");
        OtherSave other(target, c.otherSaveAt);
        const tessarn::crypto::Bytes mine(64, 'A');
        tessarn::crypto::ReplacingFile file(target, &other);
        file.write(mine.data(), mine.size());
        file.commit();
        EXPECT_EQ(core::readWholeFile(target), mine);
        EXPECT_EQ(other.creations, c.creations);
        for (const auto& e : fs::directory_iterator(dir / "profiles"))
            EXPECT_EQ(e.path().filename(), "x.bddy") << "temporary file left behind";
    }
}

TEST_F(FileListTest, MissingFolderGivesAnEmptyList) {
    fs::remove_all(dir / "profiles");
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.refreshBuddyList();
    EXPECT_TRUE(fe.state().buddyItems.empty());
    EXPECT_TRUE(fe.messages().empty());
}

// A "profiles" that is there but leads nowhere (a link to a volume that is
// not mounted) lists nothing and says why: once while it stays so, and
// again when it breaks anew.
TEST_F(FileListTest, FolderThatCannotBeReachedIsSaidOnce) {
    const fs::path profiles = dir / "profiles";
    touch("erin.bddy");
    fs::rename(profiles, dir / "volume");
    fs::create_symlink(dir / "unmounted" / "profiles", profiles);
    const Text unreachable = tessarn::crypto::utf8ToUtf16(
        "Cannot read folder \"" + profiles.string() + "\". " + std::strerror(ENOENT));
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.refreshBuddyList();
    fe.refreshBuddyList();
    EXPECT_TRUE(fe.state().buddyItems.empty());
    EXPECT_EQ(fe.messages(), std::vector<Text>{unreachable});

    fs::remove(profiles);
    fs::create_directory_symlink(dir / "volume", profiles);
    fe.refreshBuddyList();
    EXPECT_EQ(fe.state().buddyItems, std::vector<Text>{u"erin.bddy"});
    EXPECT_EQ(fe.messages().size(), 1u);

    fs::remove(profiles);
    fs::create_symlink(dir / "volume" / "erin.bddy", profiles);
    fe.refreshBuddyList();
    EXPECT_TRUE(fe.state().buddyItems.empty());
    EXPECT_EQ(fe.messages().back(),
              tessarn::crypto::utf8ToUtf16("Cannot read folder \"" + profiles.string() + "\". " +
                                           std::strerror(ENOTDIR)));
    EXPECT_EQ(fe.messages().size(), 2u);
}

TEST_F(FileListTest, MemoSavesAsWindows1252AndLoadsWithBomDetection) {
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.state()[Control::Message].text = u"Gr\u00fc\u00dfe\r\n\u03C9";
    fe.saveMemoToFile("profiles/a.bddy");
    // The omega has no place in Windows-1252 and is saved as a question mark. The literal is split
    // so that the e does not join the hex escape.
    EXPECT_EQ(tessarn::crypto::toStdString(core::readWholeFile(dir / "profiles/a.bddy")),
              "Gr\xFC\xDF"
              "e\r\n?");
    // Only the owner may read or write the new file.
    EXPECT_EQ(fs::status(dir / "profiles/a.bddy").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    struct Case {
        std::string bytes;
        Text text;
    };
    // The cases are UTF-8, UTF-16 in both byte orders, and no mark at all. A lone LF, a lone CR
    // and a CR LF each load as one CR LF. The UTF-16 strings need their length of 6 because they
    // hold zero bytes.
    const Case cases[] = {
        {"\xEF\xBB\xBFGr\xC3\xBC\n", u"Gr\u00fc\r\n"},
        {std::string("\xFF\xFE"
                     "a\0\n\0",
                     6),
         u"a\r\n"},
        {std::string("\xFE\xFF\0a\0\r", 6), u"a\r\n"},
        {"a\rb\nc\r\nd", u"a\r\nb\r\nc\r\nd"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "profiles/b.bddy", std::ios::binary) << c.bytes;
        fe.loadMemoFromFile("profiles/b.bddy");
        EXPECT_EQ(fe.memoText(), c.text);
    }
    EXPECT_THROW(fe.loadMemoFromFile("profiles/missing.bddy"), core::EFileError);
}

TEST_F(FileListTest, FailedReplaceLeavesTheOldFile) {
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.state()[Control::Message].text = u"OLD";
    fe.saveMemoToFile("profiles/a.bddy");
    fe.state()[Control::Message].text = u"NEW";
    EXPECT_THROW(fe.saveMemoToFile("missing-folder/a.bddy"), core::EFileError);
    // Without the write right on the folder, no new file can be made in it or renamed over the old
    // one.
    fs::permissions(dir / "profiles", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) {  // root writes anyway
        EXPECT_THROW(fe.saveMemoToFile("profiles/a.bddy"), core::EFileError);
    }
    // Given back before the end, since TearDown could not empty a folder that is closed to
    // writing.
    fs::permissions(dir / "profiles", fs::perms::owner_all);
    EXPECT_EQ(tessarn::crypto::toStdString(core::readWholeFile(dir / "profiles/a.bddy")), "OLD");
    for (const auto& e : fs::directory_iterator(dir / "profiles"))
        EXPECT_EQ(e.path().filename(), "a.bddy") << "temporary file left behind";
}

TEST_F(FileListTest, InPlaceWriteCoversTheWholeOldFile) {
    std::ofstream(dir / "profiles/w.bddy") << std::string(10, 'S');
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.state()[Control::Message].text = Text(u"ab\0", 3);
    fe.saveMemoToFile("profiles/w.bddy", HeadlessFrontEnd::SaveMode::OverwriteInPlace);
    EXPECT_EQ(tessarn::crypto::toStdString(core::readWholeFile(dir / "profiles/w.bddy")),
              std::string("ab\0ab\0ab\0a", 10));
}

// Bytes written through a second name would land in another file's data.
TEST_F(FileListTest, InPlaceWriteRefusesLinksBeforeWritingAByte) {
    std::ofstream(dir / "other") << "other data";
    fs::create_hard_link(dir / "other", dir / "profiles/hard.bddy");
    fs::create_symlink(dir / "other", dir / "profiles/soft.bddy");
    fs::create_symlink(dir / "nowhere", dir / "profiles/dangling.bddy");
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.state()[Control::Message].text = u"RANDOM";
    for (const char* name : {"profiles/hard.bddy", "profiles/soft.bddy", "profiles/dangling.bddy"})
        EXPECT_THROW(fe.saveMemoToFile(name, HeadlessFrontEnd::SaveMode::OverwriteInPlace),
                     core::ENotOverwritable)
            << name;
    EXPECT_EQ(tessarn::crypto::toStdString(core::readWholeFile(dir / "other")), "other data");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(FileListTest, DeleteTakesTheNameOnlyAndNeverAFolder) {
    std::ofstream(dir / "other") << "other data";
    fs::create_symlink(dir / "other", dir / "profiles/soft.bddy");
    fs::create_directory(dir / "profiles/folder.bddy");
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    fe.deleteFile("profiles/soft.bddy");
    // Asking to delete a folder raises nothing; the folder simply stays.
    fe.deleteFile("profiles/folder.bddy");
    EXPECT_FALSE(fs::is_symlink(dir / "profiles/soft.bddy"));
    EXPECT_TRUE(fs::exists(dir / "other"));
    EXPECT_TRUE(fs::is_directory(dir / "profiles/folder.bddy"));
}

TEST_F(FileListTest, NameLimitOfAFolderNotMadeYetIsThatOfTheFolderAbove) {
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    const std::size_t limit = fe.fileNameLimit("profiles");
    EXPECT_GE(limit, 14u);  // the smallest that POSIX allows
    // Neither part of this path exists, so the limit comes from the nearest folder that does.
    EXPECT_EQ(fe.fileNameLimit("missing/deeper"), limit);
    // "." + name + "." + up to 20 digits + ".tmp"
    EXPECT_EQ(core::longestReplaceableName(255), 229u);
    // The additions take 1 + 1 + 20 + 4 = 26 characters, so 255 leaves 229. A limit of 20 is less
    // than that and gives 0, not an unsigned number that has wrapped round.
    EXPECT_EQ(core::longestReplaceableName(20), 0u);
}

TEST_F(FileListTest, FolderThatGroupOrOthersMayReadIsNoticed) {
    HeadlessFrontEnd fe(initialWindowState({}), dir);
    struct Case {
        fs::perms perms;
        bool open;
    };
    // The execute right alone does not count: it lets others pass through the folder but not list
    // its names.
    for (const Case c : {Case{fs::perms::owner_all, false},
                         Case{fs::perms::owner_all | fs::perms::group_read, true},
                         Case{fs::perms::owner_all | fs::perms::others_read, true},
                         Case{fs::perms::owner_all | fs::perms::others_exec, false}}) {
        fs::permissions(dir / "profiles", c.perms);
        EXPECT_EQ(fe.readableByOthers("profiles"), c.open) << static_cast<int>(c.perms);
    }
    // A missing folder is reported as not readable and raises nothing.
    EXPECT_FALSE(fe.readableByOthers("missing"));
}
