// The contact list on a temporary working folder: add, select, load, wipe, the
// refusals and failures, and the states each path leaves.
#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"

#include "contacts_fixture.h"
#include "support/gate.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace contacts_test;
using tessarn::app::Colour;
using tessarn::test::Gate;

namespace {

// Compared whole with the message the window shows, so every word, space and line break of it
// counts in the tests.
constexpr const char16_t* kTooShort =
    u"Warning:\nPassword AND Passphrase must be atleast 10 characters long.\nPlease choose a "
    u"longer password.\nSTOPPING PROCESS NOW";
// Serves twice: as the expected text and, in AddRefusal, as the mark of the one refusal that
// colours its field red and ends the keys' run. The blank at its end is part of the comparison.
constexpr const char16_t* kBuddyListTooShort =
    u"Could not add buddy to your buddylist!\nReason: The BuddyList Password is too short ";
// Built from the core's own constant, so a change of the wording there reaches these tests, while
// the two literals above would have to be changed by hand.
const Text kInvalidName(tessarn::core::kInvalidBuddyNameMessage);

// 14 and 23 characters, both past the ten that an add asks for, so a test that keeps these two is
// never stopped by the length check.
const Text kPassword = u"alice password";
const Text kPassphrase = u"alice shared passphrase";

// Ready to add: keys initialised on cheap inputs (PIM 1), PIN 1, a name.
void prepare(Window& w, const Text& name, Control style = Control::Default,
             const Text& password = kPassword) {
    // The keys are made first, with the PIM 1 that is passed here. The PIN and the name are typed
    // afterwards, so a test can replace either of them without running the key derivation again.
    w.initializeKeys(password, kPassphrase, u"1", style);
    w.fe.userType(Control::Pin, u"1");
    w.fe.userType(Control::BuddyNameEdit, name);
    // Leaves the message list empty, so what a test finds there later comes from its own clicks
    // and not from the preparation.
    w.fe.clearMessages();
}

// The mask removes the file type and keeps the permission, set-id and sticky bits, so a folder and
// a file compare directly with values such as 0700 and 0600.
mode_t modeOf(const fs::path& p) {
    // Zeroed first, so a path that cannot be read gives mode 0, which none of the expected modes
    // equals, instead of stray bits.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// File names only, hidden ones included, so temporary and wipe files show up in the comparisons. A
// folder that cannot be opened gives an empty list through the error code, so an empty result
// alone does not prove that the folder exists.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order. Sorting lets the tests compare with a written
    // list, where a leading dot comes before the letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Everything a refusal must leave alone.
struct Snapshot {
    // Takes copies, so later clicks in the window do not reach the snapshot. Both members are open
    // to the tests: where one change is expected, the test writes it into the snapshot and then
    // compares everything else.
    explicit Snapshot(const Window& w) : fields(w.fe.state().fields), unit(w.unit) {}
    void expectUnchanged(const Window& w) const {
        // Goes through the window's present fields and finds the old one by its control number. Of
        // the unit only the three members below are compared, and messages are not compared at
        // all, so each test checks those itself.
        for (const auto& f : w.fe.state().fields) {
            const auto& old = fields[static_cast<std::size_t>(f.id)];
            EXPECT_EQ(f.text, old.text) << f.name;
            EXPECT_EQ(f.checked, old.checked) << f.name;
            EXPECT_EQ(f.colour, old.colour) << f.name;
        }
        EXPECT_EQ(w.unit.KeysInitialized, unit.KeysInitialized);
        EXPECT_EQ(w.unit.SubKey2, unit.SubKey2);
        EXPECT_EQ(w.unit.KeyStyleCode, unit.KeyStyleCode);
    }
    // Indexed by the value of Control, which is why the tests cast a control to std::size_t to
    // patch one entry.
    std::array<tessarn::app::Field, tessarn::app::kControlCount> fields;
    Unit1 unit;
};

// Watches an operation while a ScopedObserver has it installed. It notes the wipe's passes, hands
// each report to a test's callback and answers the question whether to cancel, so a test can look
// at the files in the middle of a wipe or stop it at a chosen pass.
class Recorder : public tessarn::crypto::OperationObserver {
public:
    void progress(std::uint64_t done, std::uint64_t total) override {
        // A wipe reports its 250 passes with this total. Reports with another total are not
        // counted, so passes holds wipe passes only and cancelAfter can rely on its size.
        if (total == 250) passes.push_back(done);
        // Called for every report, whatever its total, and after the pass has been noted. A
        // callback that is meant for wipes has to filter by the total itself.
        if (onProgress) onProgress(done, total);
    }
    bool cancelRequested() const override {
        // A cancelAfter of 0 switches the count off, as otherwise an empty list would already
        // cancel. With 3, the answer is no after passes 1 and 2 and yes once the third has been
        // noted.
        return cancelNow || (cancelAfter && passes.size() >= cancelAfter);
    }
    std::vector<std::uint64_t> passes;
    std::size_t cancelAfter = 0;
    // Cancels from the first question on, before any pass has been noted, which a count of passes
    // cannot express.
    bool cancelNow = false;
    std::function<void(std::uint64_t, std::uint64_t)> onProgress;
};

}  // namespace

// ---- Add: refusals --------------------------------------------------------

struct AddRefusalCase {
    const char* name;
    Text password, passphrase;
    // Decides whether prepare runs. It works on its own long inputs, not on the password and
    // passphrase of the case.
    bool initialise;  // run "Initialize Keys" first
    Text buddyListPassword;
    Text message;  // empty: stops silently
    bool keysInitializedAfter;
};

// Runs each case with two clicks on the add button: the first shows which check answers, the
// second shows what state that refusal left behind.
class AddRefusal : public testing::TestWithParam<AddRefusalCase> {};

TEST_P(AddRefusal, ShowsItsTextAndChangesNothingElse) {
    const auto& c = GetParam();
    TempFolder dir;
    Window w(dir.path());
    if (c.initialise) prepare(w, u"alice");
    // The case's texts replace the inputs only after the keys were made from prepare's long ones.
    // So a nine-character password meets the add's own length check with an earlier key run behind
    // it.
    w.fe.setText(Control::I, c.password);
    w.fe.setText(Control::K, c.passphrase);
    w.fe.setText(Control::BddyLstPw, c.buddyListPassword);
    Snapshot before(w);

    for (int click = 0; click < 2; ++click) w.fe.userClick(Control::AddBuddyBtn);

    // The buddy-list refusal ends the keys' run, so the second click stops silently.
    std::vector<Text> expected;
    // PasswordOfNine gives its message twice, since that length check comes before the question
    // whether keys exist. BuddyListPasswordOfTen gives one, and a case with an empty message gives
    // none.
    if (!c.message.empty()) expected.assign(c.message == kBuddyListTooShort ? 1 : 2, c.message);
    EXPECT_EQ(w.fe.messages(), expected);
    EXPECT_EQ(w.unit.KeysInitialized, c.keysInitializedAfter);
    const bool red = c.message == kBuddyListTooShort;
    // Only the buddy-list password is marked. The colours of the password and passphrase fields
    // must not move, which the snapshot below checks.
    EXPECT_EQ(w.fe.state()[Control::BddyLstPw].colour, red ? Colour::Red : Colour::Window);
    // Nothing else moved, and nothing was written.
    before.unit.KeysInitialized = c.keysInitializedAfter;
    // The two changes a refusal may make are copied into the snapshot, the flag from the case and
    // the colour from the window, where the line above has already checked it. Any other
    // difference then fails.
    before.fields[static_cast<std::size_t>(Control::BddyLstPw)].colour =
        w.fe.state()[Control::BddyLstPw].colour;
    before.expectUnchanged(w);
    // A refused add does not even create the folder.
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
}

// The limits differ. Ten characters are enough for password and passphrase ("1234567890",
// "passphrase") and nine are not, while a buddy-list password of ten is still too short. The cases
// without initialised keys fix the order: length of the two secrets, then the keys, then the
// buddy-list password.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRefusal,
    testing::Values(AddRefusalCase{"PasswordOfNine", u"123456789", u"passphrase", true,
                                   u"buddy list pw", kTooShort, false},
                    AddRefusalCase{"PassphraseOfNine", u"1234567890", u"pass12345", true,
                                   u"buddy list pw", kTooShort, false},
                    AddRefusalCase{"ShortEvenBeforeInitialize", u"short", u"passphrase", false,
                                   u"buddy list pw", kTooShort, false},
                    AddRefusalCase{"NotInitialized", u"1234567890", u"passphrase", false,
                                   u"buddy list pw", u"", false},
                    AddRefusalCase{"BuddyListPasswordOfTen", u"1234567890", u"passphrase", true,
                                   u"0123456789", kBuddyListTooShort, false},
                    AddRefusalCase{"NotInitializedComesBeforeBuddyListCheck", u"1234567890",
                                   u"passphrase", false, u"short", u"", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AddBuddy, ClickIntoTheRedFieldTurnsItBack) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice");
    // Ten characters, one of the refused lengths, to bring the field into its red state.
    w.fe.setText(Control::BddyLstPw, u"0123456789");
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_EQ(w.fe.state()[Control::BddyLstPw].colour, Colour::Red);
    w.fe.userClick(Control::BddyLstPw);
    EXPECT_EQ(w.fe.state()[Control::BddyLstPw].colour, Colour::Window);
    // A refusal ends the run of keys: add stops silently until Initialize Keys.
    w.fe.setText(Control::BddyLstPw, u"01234567890");
    w.fe.userClick(Control::AddBuddyBtn);
    // Still the one message of the first click: the second add ends before it reaches the
    // buddy-list check, so the longer password alone does not make it go on.
    EXPECT_EQ(w.fe.messages().size(), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
}

class AddInvalidName : public testing::TestWithParam<Text> {};

TEST_P(AddInvalidName, IsRefusedBeforeAnythingChanges) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    // Lies beside the profiles folder, just where "../victim" with the extension added would lead
    // from inside it. A name that got through would change or replace this file.
    writeFile(dir.path() / "victim.bddy", "untouched");
    Window w(dir.path());
    prepare(w, GetParam());
    w.fe.setText(Control::BuddyNameEdit, GetParam());  // typing would drop control characters
    Snapshot before(w);

    w.fe.userClick(Control::AddBuddyBtn);

    EXPECT_EQ(w.fe.messages(), std::vector<Text>{kInvalidName});
    before.expectUnchanged(w);  // the name field is not even normalised
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
    // The working folder is listed as well, since a name with a path in it could leave a file
    // outside the profiles folder.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"profiles", "victim.bddy"}));
    EXPECT_EQ(readFile(dir.path() / "victim.bddy"), "untouched");
}

// Some names turn bad only when ".bddy" is taken out: ".bddy" becomes empty, and "..bddy." loses
// its middle and becomes "..". A check of the typed text alone would let both through.
INSTANTIATE_TEST_SUITE_P(Names, AddInvalidName,
                         testing::Values(Text(u""), Text(u".bddy"), Text(u"."), Text(u".."),
                                         Text(u"..bddy."), Text(u"../victim"), Text(u"..\\victim"),
                                         Text(u"a/b"), Text(u"tab\there"), Text(u"line\r\nbreak"),
                                         Text(u"del\u007f")));

// ---- Add: success, update and failures --------------------------------------

TEST(AddBuddy, WritesTheProfileAndLeavesTheProfileKeys) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice.bddy");
    // Kept now because the add replaces it with the profile's key. The second window must arrive
    // at this value again from the stored record.
    const Text userKey = w[Control::O];

    w.fe.userClick(Control::AddBuddyBtn);

    EXPECT_TRUE(w.fe.messages().empty());
    const fs::path file = dir.path() / "profiles" / "alice.bddy";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(modeOf(dir.path() / "profiles"), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    const std::string bytes = readFile(file);
    EXPECT_TRUE(isUpperHex(bytes));  // no BOM, no line break
    EXPECT_EQ(bytes.size() % 2, 0u);
    // The expected length comes from the record that should have been sealed: the two secrets, PIM
    // 1 and style code 0. A wrong or missing line of another length in the record would show here,
    // although the content is cipher text.
    EXPECT_EQ(
        bytes.size(),
        sealedLength(tessarn::core::profileRecord(kPassword, kPassphrase, u"1", u"0").size()));
    // The temporary file of the save must be gone as well.
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"alice.bddy"});

    EXPECT_EQ(w[Control::BuddyNameEdit], u"alice");
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{u"alice.bddy"});
    EXPECT_EQ(w[Control::Status], u"Your buddylist has been updated!");
    EXPECT_EQ(w.fe.memoText(), u"");
    EXPECT_TRUE(w.unit.KeysInitialized);
    // From here on the window holds what the profile was sealed with, not the user's own inputs:
    // two derived texts of fixed length and the iteration value 3333. The tests of failed loads
    // find the same values.
    EXPECT_EQ(w[Control::I].size(), 128u);
    EXPECT_EQ(w[Control::K].size(), 256u);
    EXPECT_EQ(w[Control::Iter], u"3333");
    EXPECT_TRUE(w.fe.checked(Control::Default));
    EXPECT_TRUE(w.fe.checked(Control::Algo6));
    EXPECT_FALSE(w.fe.checked(Control::Algo7));
    EXPECT_NE(w[Control::O], userKey);

    // Another run of the program loads it with the same buddy-list password and PIN.
    Window other(dir.path());
    // Only the PIN is typed, so both windows work with the buddy-list password they start with. A
    // load depends on both being the same as at the add.
    other.fe.userType(Control::Pin, u"1");
    // The double click loads the selected entry, so without this step it would end in the list's
    // index error.
    ASSERT_TRUE(other.fe.selectBuddyItem(u"alice.bddy"));
    other.fe.userDoubleClick(Control::BuddyList);
    EXPECT_TRUE(other.fe.messages().empty());
    EXPECT_EQ(other[Control::I], kPassword);
    EXPECT_EQ(other[Control::K], kPassphrase);
    EXPECT_EQ(other[Control::Iter], u"1");
    EXPECT_EQ(other.unit.KeyStyleCode, "0");
    // The load puts the stored inputs back and runs Initialize Keys on them. An equal key shows
    // that password, passphrase, PIM and style all came through the file.
    EXPECT_EQ(other[Control::O], userKey);  // the keys the user had before adding
    EXPECT_EQ(other[Control::BuddyNameEdit], u"alice");
    EXPECT_TRUE(other.fe.checked(Control::Default));
    EXPECT_TRUE(other.fe.checked(Control::Algo7));
    EXPECT_EQ(other.fe.memoText(), u"");
    EXPECT_EQ(other[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
    // Index 0 belongs to the stored style code "0": the code is the position in the style table,
    // and the load takes the presets from that entry.
    const auto& paranoia = tessarn::keygen::kKeyStyles[0].presets;
    EXPECT_EQ(other[Control::X1], Text(paranoia[0]));
    EXPECT_EQ(other[Control::X6], Text(paranoia[5]));
}

TEST(AddBuddy, UpdateReplacesTheProfileOfTheNormalisedName) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"bob.bddy");
    w.fe.userClick(Control::AddBuddyBtn);
    const std::string first = readFile(dir.path() / "profiles" / "bob.bddy");

    // Each ".bddy" is removed wherever it stands: "b" + "o" + "b" leaves "bob", so this add meets
    // the profile of the first one and replaces it instead of making a second.
    prepare(w, u"b.bddyo.bddyb", Control::Default, u"second password");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w[Control::BuddyNameEdit], u"bob");
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{u"bob.bddy"});
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"bob.bddy"});
    EXPECT_NE(readFile(dir.path() / "profiles" / "bob.bddy"), first);

    // A new window reads the file itself, so the password found below cannot be left over from the
    // window that did the add.
    Window other(dir.path());
    other.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(other.fe.selectBuddyItem(u"bob.bddy"));
    other.fe.userDoubleClick(Control::BuddyList);
    EXPECT_EQ(other[Control::I], u"second password");
}

TEST(AddBuddy, LoadSelectsTheStoredStyleAndItsPresets) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"carol", Control::LUKS);
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_TRUE(w.fe.messages().empty());

    w.fe.userClick(Control::ezmode);
    w.fe.userClick(Control::BuddyList);  // nothing selected after the refresh
    // This index error stays in the list. The check after the load again expects exactly one
    // message, which means that select and load added none.
    ASSERT_EQ(w.fe.messages().size(), 1u);
    ASSERT_TRUE(w.fe.selectBuddyItem(u"carol.bddy"));
    w.fe.userClick(Control::BuddyList);
    // A single click only fills in the name, without the extension. The record is opened by the
    // double click that follows.
    EXPECT_EQ(w[Control::BuddyNameEdit], u"carol");
    w.fe.userDoubleClick(Control::BuddyList);

    EXPECT_EQ(w.fe.messages().size(), 1u);
    EXPECT_EQ(w.unit.KeyStyleCode, "1");
    EXPECT_TRUE(w.fe.checked(Control::LUKS));
    EXPECT_FALSE(w.fe.checked(Control::Default));
    const auto& luks = tessarn::keygen::kKeyStyles[1].presets;
    // Relies on the six preset controls standing next to each other in Control, in the order of
    // the presets, so the i-th preset belongs to the first control plus i.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w[static_cast<Control>(static_cast<int>(Control::X1) + i)],
                  Text(luks[static_cast<std::size_t>(i)]));
    EXPECT_FALSE(w[Control::O].empty());
    EXPECT_EQ(w[Control::HashSalt1].size(), 32u);  // LUKS lengths
}

struct AddFailureCase {
    const char* name;
    // Set after prepare has made the keys with valid values, so the failure arises inside the add
    // and not in the preparation.
    Text pin, iter;
    std::string message;
    bool calcRan;  // the add's "Initialize Keys" ran through
};

// Failures as opposed to refusals: the add starts, runs into a text that is no number, and has to
// leave the window usable and the disk untouched.
class AddFailure : public testing::TestWithParam<AddFailureCase> {};

// A Pin that is no number fails inside sealing, after the plain record was put
// into the memo: the memo is cleared so the record does not stay on screen.
TEST_P(AddFailure, LeavesNoPlainRecordAndNoFile) {
    const auto& c = GetParam();
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"dave");
    w.fe.setText(Control::Pin, c.pin);
    w.fe.setText(Control::Iter, c.iter);
    // The memo before the click, needed for the case that fails before the add writes to the memo.
    const Text memo = w.fe.memoText();

    w.fe.userClick(Control::AddBuddyBtn);

    EXPECT_EQ(w.fe.messages(), std::vector<Text>{tessarn::crypto::utf8ToUtf16(c.message)});
    // With the PIN "Pin" the add gets past Initialize Keys and fails at sealing, so the memo must
    // be empty. With an empty PIM it fails already in Initialize Keys and the old memo text stays.
    EXPECT_EQ(w.fe.memoText(), c.calcRan ? Text() : memo);
    EXPECT_EQ(w[Control::I], kPassword);
    EXPECT_EQ(w[Control::K], kPassphrase);
    // A number that cannot be read does not end the keys' run, unlike the refusals for a short
    // buddy-list password or a weak PIN, so the user can correct the field and add again.
    EXPECT_TRUE(w.unit.KeysInitialized);
    EXPECT_EQ(w[Control::BuddyNameEdit], u"dave");
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AddFailure,
                         testing::Values(AddFailureCase{"PinText", u"Pin", u"1",
                                                        "'Pin' is not a valid integer value", true},
                                         AddFailureCase{"PinEmpty", u"", u"1",
                                                        "'' is not a valid integer value", true},
                                         AddFailureCase{"IterEmpty", u"1", u"",
                                                        "'' is not a valid integer value", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AddBuddy, FailedWriteLeavesTheOldProfileIntact) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"erin");
    w.fe.userClick(Control::AddBuddyBtn);
    const fs::path file = dir.path() / "profiles" / "erin.bddy";
    // Read before the second save and compared afterwards. It can only survive a failed write if
    // the new bytes go to another file first.
    const std::string old = readFile(file);
    ASSERT_FALSE(old.empty());

    // Writing stops after 1000 bytes, as on a full disk.
    prepare(w, u"erin", Control::Default, u"another password");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it turns into a failed write that the program can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved value can be set again without special rights.
    // The sealed profile has to be longer than this for the write to fail.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    w.fe.userClick(Control::AddBuddyBtn);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handling hold for the whole process, so both are put back before the first
    // ASSERT, which could leave the test early and pass them on to the next one.
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_NE(utf8(w.fe.messages()[0]).find("Cannot write file"), std::string::npos);
    EXPECT_EQ(readFile(file), old);
    // The half-written temporary file has been removed too.
    EXPECT_EQ(entries(dir.path() / "profiles"), std::vector<std::string>{"erin.bddy"});
    // The window holds the profile keys and the memo the new cipher text.
    EXPECT_EQ(w[Control::Iter], u"3333");
    EXPECT_TRUE(isUpperHex(w.fe.memoText()));
    EXPECT_NE(utf8(w.fe.memoText()), old);
}

// ---- Select and load ------------------------------------------------------

TEST(BuddyList, ListsProfilesAlphabeticallyWithoutHiddenFiles) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    // Three of the five may be listed. The hidden name and the one with another extension are left
    // out, while "x.bddy.bddy" appears in the list just as the file is called.
    for (const char* name : {"b.bddy", "A.bddy", ".hidden.bddy", "c.txt", "x.bddy.bddy"})
        writeFile(dir.path() / "profiles" / name, "00");
    // Has the right extension but is a folder, so the list has to look at the type of an entry and
    // not only at its name.
    fs::create_directory(dir.path() / "profiles" / "folder.bddy");
    Window w(dir.path());
    EXPECT_EQ(w.fe.state().buddyItems, (std::vector<Text>{u"A.bddy", u"b.bddy", u"x.bddy.bddy"}));

    ASSERT_TRUE(w.fe.selectBuddyItem(u"x.bddy.bddy"));
    w.fe.userClick(Control::BuddyList);
    EXPECT_EQ(w[Control::BuddyNameEdit], u"x");
    EXPECT_TRUE(w.fe.messages().empty());
}

TEST(BuddyList, SelectOrLoadWithoutSelectionIsTheListsIndexError) {
    TempFolder dir;
    Window w(dir.path());
    const Text name = w[Control::BuddyNameEdit];
    w.fe.userClick(Control::BuddyList);
    EXPECT_EQ(w[Control::BuddyNameEdit], name);
    // Selecting without a selection does not touch the memo, so the text it opens with is still
    // there.
    EXPECT_EQ(w.fe.memoText(), u"Secret Message\r\n\r\n\r\n");
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_EQ(w.fe.memoText(), u"");  // load clears the memo first
    ASSERT_EQ(w.fe.messages().size(), 2u);
    // The index -1 stands for no selection. Both the click and the double click report it, each
    // with a message of its own.
    EXPECT_EQ(w.fe.messages()[0], u"List index out of bounds (-1)");
    EXPECT_EQ(w.fe.messages()[1], u"List index out of bounds (-1)");
}

TEST(BuddyList, LoadOfAVanishedFileIsAFileError) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    writeFile(dir.path() / "profiles" / "gone.bddy", "00");
    Window w(dir.path());
    // Removed after the window has read the folder, so the list still offers an entry that has no
    // file behind it.
    fs::remove(dir.path() / "profiles" / "gone.bddy");
    ASSERT_TRUE(w.fe.selectBuddyItem(u"gone.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
    ASSERT_EQ(w.fe.messages().size(), 1u);
    EXPECT_NE(utf8(w.fe.messages()[0]).find("Cannot open file"), std::string::npos);
    EXPECT_EQ(w.fe.memoText(), u"");
    // The name field still holds its opening text: the load fails at the file before it takes over
    // the name.
    EXPECT_EQ(w[Control::BuddyNameEdit], u"Add BuddyName");
}

TEST(BuddyList, LoadRefusesListedNamesThatAreNoPlainNames) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    // Linux allows a backslash and a line break in a file name, so such files can stand in the
    // folder and in the list although no add would accept the names.
    for (const char* name : {"back\\slash.bddy", "line\nbreak.bddy"})
        writeFile(dir.path() / "profiles" / name, "00");
    Window w(dir.path());
    ASSERT_EQ(w.fe.state().buddyItems.size(), 2u);
    // Loops over a copy, so the loop does not depend on the window's own list staying as it is
    // while entries are selected and loaded.
    for (const Text& item : std::vector<Text>(w.fe.state().buddyItems)) {
        ASSERT_TRUE(w.fe.selectBuddyItem(item));
        // Taken after the selection, so only what the refused double click does is compared.
        Snapshot before(w);
        w.fe.clearMessages();
        w.fe.userDoubleClick(Control::BuddyList);
        EXPECT_EQ(w.fe.messages(), std::vector<Text>{kInvalidName});
        before.expectUnchanged(w);
    }
}

TEST(BuddyList, LoadWithWrongPinOrPasswordLeavesTheProfileKeys) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"frank");
    w.fe.userClick(Control::AddBuddyBtn);
    ASSERT_TRUE(fs::exists(dir.path() / "profiles" / "frank.bddy"));

    struct Wrong {
        Text pin, buddyListPassword;
    };
    // One wrong value at a time: first the PIN with the right password, then the password with the
    // right PIN. Each alone must be enough to keep the profile closed.
    for (const Wrong& wrong :
         {Wrong{u"2", kSamples.buddyListPassword}, Wrong{u"1", u"a wrong buddy-list password"}}) {
        Window other(dir.path());
        other.fe.userType(Control::Pin, wrong.pin);
        other.fe.setText(Control::BddyLstPw, wrong.buddyListPassword);
        ASSERT_TRUE(other.fe.selectBuddyItem(u"frank.bddy"));
        other.fe.userDoubleClick(Control::BuddyList);

        ASSERT_EQ(other.fe.messages().size(), 1u);
        // rfind with position 0 finds the text only at the very start, so this asks whether the
        // message begins with "20".
        EXPECT_EQ(utf8(other.fe.messages()[0]).rfind("20", 0), 0u)  // a cipher failure (2003/2004)
            << utf8(other.fe.messages()[0]);
        EXPECT_EQ(other[Control::I].size(), 128u);
        EXPECT_TRUE(isUpperHex(other[Control::I]));
        // The load has put the profile's own inputs into the window and stops there. The user's
        // earlier inputs do not come back after a failure.
        EXPECT_EQ(other[Control::Iter], u"3333");
        EXPECT_TRUE(other.fe.checked(Control::Default));
        EXPECT_EQ(other[Control::BuddyNameEdit], u"frank");
        // The memo holds the output of the last layer that completed: cipher text.
        EXPECT_FALSE(other.fe.memoText().empty());
        EXPECT_EQ(other.fe.memoText().find(kPassword), Text::npos);
        EXPECT_NE(other[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
    }
}

TEST(BuddyList, RecordWithoutFourthLineLoadsWithEmptyStyleCode) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    {
        // Sealed by the fixture with PIN 1, since an add writes the style code as a fourth line
        // and so cannot produce this record.
        writeFile(dir.path() / "profiles" / "three.bddy",
                  sealedFileOf(u"three line password\r\nthree line passphrase\r\n1", u"1"));
    }
    Window w(dir.path());
    // Chosen before the load, so the selection found afterwards is shown to come from the load and
    // not from what was set earlier.
    w.fe.userClick(Control::LUKS);
    w.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(w.fe.selectBuddyItem(u"three.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w.unit.KeyStyleCode, "");
    EXPECT_EQ(w[Control::I], u"three line password");
    EXPECT_EQ(w[Control::Iter], u"1");
    // No button matches: Paranoia stays selected from the opening.
    EXPECT_TRUE(w.fe.checked(Control::Default));
    EXPECT_FALSE(w.fe.checked(Control::LUKS));
    EXPECT_EQ(w[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
}

// ---- Wipe -------------------------------------------------------------------

// The hidden file ".NAME.bddy.<n>.wipe" beside a profile that a wipe took;
// empty when there is not exactly one.
namespace {
// For gina.bddy the prefix is ".gina.bddy.", and its last dot keeps the files of longer names out.
// With none or several matches the path is empty, so the caller's stat finds no file and its
// comparison fails.
fs::path onlyWipeFile(const fs::path& profile) {
    // Appended, not "." + name: GCC 12 at -O3 warns wrongly (-Wrestrict) about the front insertion.
    std::string prefix = ".";
    prefix += profile.filename().string();
    prefix += '.';
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(profile.parent_path())) {
        const std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0 && n.ends_with(".wipe")) found.push_back(e.path());
    }
    return found.size() == 1 ? found[0] : fs::path();
}

}  // namespace

TEST(WipeBuddy, OverwritesTheSameFileInPlaceThenDeletesIt) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    const fs::path file = dir.path() / "profiles" / "gina.bddy";
    // The excess over one block makes the test cover the repetition: 70,000 is one block of 65,536
    // bytes and 4,464 more.
    const std::string old(70000, 'A');  // longer than one pass of 65,536 bytes
    writeFile(file, old);
    // Holds the inode number from before the wipe. A renamed file keeps it and a new file beside
    // it has another, which is how the callback tells overwriting in place from writing a copy.
    struct stat original {};
    ::stat(file.c_str(), &original);
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, u"gina");

    Recorder recorder;
    std::vector<std::uint8_t> firstPass, lastPass;
    // Both flags start true and are joined with && at every pass, so a single bad pass out of the
    // 250 leaves them false for the checks at the end.
    bool sameFile = true;
    bool nameFree = true;
    recorder.onProgress = [&](std::uint64_t pass, std::uint64_t total) {
        if (total != 250) return;
        // The wipe took the file away from its name first: it is the one
        // hidden wipe file beside it, written over in place.
        nameFree = nameFree && !fs::exists(fs::symlink_status(file));
        const fs::path wiped = onlyWipeFile(file);
        struct stat st {};
        ::stat(wiped.c_str(), &st);
        sameFile = sameFile && st.st_ino == original.st_ino && st.st_size == 70000;
        // The content is read at the first and the last pass. The two blocks are kept and compared
        // at the end, to show that the passes do not all write the same bytes.
        if (pass == 1 || pass == 250) {
            const std::string now = readFile(wiped);
            // The wipe shows the bytes of the running pass in the memo. Turned back into bytes,
            // they tell the test what the file should hold at this moment.
            const auto memo = tessarn::core::encodeMemoText(w.fe.memoText());
            ASSERT_EQ(memo.size(), 65536u);
            // The pass's random bytes, repeated over the whole old length.
            std::string expected(memo.begin(), memo.end());
            // The block starts again from its beginning: after 65,536 bytes come its first 4,464,
            // which fills the old length exactly.
            expected += std::string(memo.begin(), memo.begin() + (70000 - 65536));
            EXPECT_EQ(now, expected) << "pass " << pass;
            (pass == 1 ? firstPass : lastPass).assign(memo.begin(), memo.end());
        }
    };
    {
        // The observer is installed for this click only, so its callback, which refers to local
        // variables, is not called by later operations.
        tessarn::crypto::ScopedObserver scope(&recorder);
        w.fe.userClick(Control::DeleteBuddyBtn);
    }

    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_TRUE(sameFile);
    EXPECT_TRUE(nameFree);
    EXPECT_NE(firstPass, lastPass);
    ASSERT_EQ(recorder.passes.size(), 250u);
    // Every pass is reported once and in order, counted from 1 to 250.
    for (std::size_t i = 0; i < 250; ++i) EXPECT_EQ(recorder.passes[i], i + 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(w.fe.state().buddyItems.empty());
    EXPECT_EQ(w.fe.memoText(), u"");
    EXPECT_EQ(w[Control::BuddyNameEdit], u"gina");
    EXPECT_EQ(w[Control::Status], u"Task completed");
    // The text painted while the wipe ran. By the end the status field holds the closing text, so
    // the field alone could not show it.
    EXPECT_EQ(w.fe.repaintedStatus(), std::vector<Text>{u"Securely Wiping Profile..."});
}

TEST(WipeBuddy, TakesTheNameAsTypedAndLeavesNoFileBehind) {
    TempFolder dir;
    // No profiles folder yet: nothing to wipe, and nothing is made.
    Window w(dir.path());
    // Neither an absent folder nor an absent file is an error for a wipe. Both clicks end as
    // completed without a message, and the name keeps the extension that an add would have taken
    // off.
    w.fe.setText(Control::BuddyNameEdit, u"hal.bddy");
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
    makeProfilesFolder(dir.path());
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
    EXPECT_EQ(w[Control::BuddyNameEdit], u"hal.bddy");
    EXPECT_EQ(w[Control::Status], u"Task completed");
}

TEST(WipeBuddy, CancelAfterAPassStillDeletesTheOverwrittenFile) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    const fs::path file = dir.path() / "profiles" / "ivy.bddy";
    writeFile(file, "0123");
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, u"ivy");
    w.fe.refreshBuddyList();
    ASSERT_EQ(w.fe.state().buddyItems.size(), 1u);
    Recorder recorder;
    // The third report makes cancelRequested answer yes, so the wipe ends with three passes noted.
    // By then the old content is already overwritten, which is why finishing the deletion is the
    // only useful end.
    recorder.cancelAfter = 3;
    {
        tessarn::crypto::ScopedObserver scope(&recorder);
        w.fe.userClick(Control::DeleteBuddyBtn);
    }
    EXPECT_EQ(w.fe.messages(),
              std::vector<Text>{u"Operation cancelled.\nThe profile had already been overwritten, "
                                u"so it has been deleted."});
    EXPECT_EQ(recorder.passes.size(), 3u);
    // The remaining passes do not run, but what is left is no profile any more.
    EXPECT_FALSE(fs::exists(file));
    // The list is brought up to date on this path as well, so it does not offer a profile that is
    // gone.
    EXPECT_TRUE(w.fe.state().buddyItems.empty());
    EXPECT_EQ(w.fe.memoText(), u"");
    // The status line says how the wipe ended, not that it still runs.
    EXPECT_EQ(w[Control::Status], u"Wipe stopped: the profile has been deleted.");
}

TEST(WipeBuddy, CancelBeforeTheFirstPassChangesNothing) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    const fs::path file = dir.path() / "profiles" / "ivy.bddy";
    writeFile(file, "0123");
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, u"ivy");
    const Text memo = w.fe.memoText();
    Recorder recorder;
    // Answers yes to the first question already. Nothing has been overwritten at that point, so
    // the file must keep its name and its content.
    recorder.cancelNow = true;
    {
        tessarn::crypto::ScopedObserver scope(&recorder);
        w.fe.userClick(Control::DeleteBuddyBtn);
    }
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{u"Operation cancelled."});
    EXPECT_TRUE(recorder.passes.empty());
    EXPECT_EQ(readFile(file), "0123");
    // No pass has shown its bytes in the memo, so the user's text is still there.
    EXPECT_EQ(w.fe.memoText(), memo);
}

// The same naming rules as for an add, checked on the path that destroys data: a name that led out
// of the folder would cost a foreign file its content.
class WipeInvalidName : public testing::TestWithParam<Text> {};

TEST_P(WipeInvalidName, IsRefusedAndTouchesNothing) {
    TempFolder dir;
    writeFile(dir.path() / "victim.bddy", "untouched");
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, GetParam());
    Snapshot before(w);
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{kInvalidName});
    before.expectUnchanged(w);
    // The profiles folder is not created either, since the name is refused before the folder is
    // needed.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"victim.bddy"});
    EXPECT_EQ(readFile(dir.path() / "victim.bddy"), "untouched");
}

// "/tmp/victim" stands for absolute paths: joined to a folder with the / operator of
// std::filesystem, such a path replaces the folder instead of going below it.
INSTANTIATE_TEST_SUITE_P(Names, WipeInvalidName,
                         testing::Values(Text(u""), Text(u"."), Text(u".."), Text(u"../victim"),
                                         Text(u"..\\victim"), Text(u"/tmp/victim"),
                                         Text(u"nul\nline")));

TEST(PinChange, EveryChangeShowsTheTip) {
    TempFolder dir;
    Window w(dir.path());
    w.fe.userType(Control::Pin, u"12");
    EXPECT_EQ(w[Control::Status], u"Tipp: the bigger the Pin, the more secure the encryption!");
    // Overwrites the first tip, so the second check proves that a change made by the program, and
    // not only a typed one, shows the tip again.
    w.fe.setText(Control::Status, u"other");
    w.fe.setText(Control::Pin, u"123");
    EXPECT_EQ(w[Control::Status], u"Tipp: the bigger the Pin, the more secure the encryption!");
}

// ---- Keys that must depend on the secrets -------------------------------------

// A PIN under which the profile keys run no iteration: refused like a short
// buddy-list password, before anything is derived or written; a new PIN
// clears the mark.
class AddWeakPin : public testing::TestWithParam<const char16_t*> {};

TEST_P(AddWeakPin, IsRefusedBeforeAnythingIsDerivedOrWritten) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice");
    // The weak PIN comes after the keys were made, so the refusal has a running set of keys to
    // end.
    w.fe.setText(Control::Pin, GetParam());
    Snapshot before(w);

    w.fe.userClick(Control::AddBuddyBtn);

    EXPECT_EQ(w.fe.messages(), std::vector<Text>{Text(tessarn::core::kPinTooSmallMessage)});
    EXPECT_EQ(w.fe.state()[Control::Pin].colour, Colour::Red);
    EXPECT_FALSE(w.unit.KeysInitialized);
    // The cleared flag and the red PIN field are the only changes allowed. They are entered in the
    // snapshot, and the comparison covers the rest.
    before.unit.KeysInitialized = false;
    before.fields[static_cast<std::size_t>(Control::Pin)].colour = Colour::Red;
    before.expectUnchanged(w);
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));

    w.fe.userType(Control::Pin, u"7");
    EXPECT_EQ(w.fe.state()[Control::Pin].colour, Colour::Window);
}

// Zero in two spellings, a negative number and a large one. The last shows that asking for a PIN
// above zero would not be enough.
INSTANTIATE_TEST_SUITE_P(Pins, AddWeakPin, testing::Values(u"0", u"0000", u"-1", u"6448938"));

// Both inputs are bad here. Only the buddy-list message appears and the PIN keeps its normal
// colour, so the first failed check ends the add.
TEST(AddWeakPin, ComesAfterTheBuddyListPasswordCheck) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice");
    w.fe.setText(Control::Pin, u"0");
    w.fe.setText(Control::BddyLstPw, u"0123456789");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{kBuddyListTooShort});
    EXPECT_EQ(w.fe.state()[Control::Pin].colour, Colour::Window);
}

// Only the units before a U+0000 reach the profile keys.
TEST(AddBuddy, BuddyListPasswordCountsOnlyWhatEntersTheDerivation) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice");
    // The length is passed because the constructor from a pointer would stop at the zero. The text
    // has 21 units, 5 before the zero, the zero and 15 after it: counted whole it would be long
    // enough, counted as 5 it is refused.
    w.fe.setText(Control::BddyLstPw, Text(u"short\0and a long tail", 21));
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{kBuddyListTooShort});
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
}

// The user's own PIM is refused by the "Initialize Keys" run of the add: the
// add stops there, before sealing.
TEST(AddBuddy, StopsWhenItsInitializeKeysRefusesThePim) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"alice");
    // Typed after prepare has used PIM 1, so the first run to meet the zero is the one that
    // belongs to the add.
    w.fe.userType(Control::Iter, u"0");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{Text(tessarn::core::kPimTooSmallMessage)});
    EXPECT_FALSE(w.unit.KeysInitialized);
    // The add stopped before it put the profile's inputs into the window, so the user's own are
    // still there to be corrected.
    EXPECT_EQ(w[Control::I], kPassword);
    EXPECT_EQ(w[Control::Iter], u"0");
    EXPECT_FALSE(fs::exists(dir.path() / "profiles"));
}

// A profile may store a PIM that no run may use (written by hand, or by an
// older version): the load opens it, then its "Initialize Keys" refuses.
TEST(BuddyList, LoadOfAStoredPimZeroStopsAtInitializeKeys) {
    TempFolder dir;
    {
        // The record is sealed with valid profile keys, so it opens without trouble. Only the PIM
        // inside it is one that the key run refuses.
        writeFile(
            makeProfilesFolder(dir.path()) / "zero.bddy",
            sealedFileOf(tessarn::core::profileRecord(kPassword, kPassphrase, u"0", u"1"), u"1"));
    }
    Window w(dir.path());
    w.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(w.fe.selectBuddyItem(u"zero.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{Text(tessarn::core::kPimTooSmallMessage)});
    EXPECT_FALSE(w.unit.KeysInitialized);
    // The stored PIM has already reached its field when the refusal comes, so the user sees the
    // value that the message is about.
    EXPECT_EQ(w[Control::Iter], u"0");
    EXPECT_NE(w[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
    EXPECT_EQ(w.fe.memoText(), u"");
}

// ---- Names of new profiles ----------------------------------------------------

struct NewNameCase {
    const char* name;
    // The name before normalisation. The expected message depends on what is left of it
    // afterwards.
    Text typed;
    Text message;
};

// These names pass the check for plain names, but their files could not be used. The folder exists
// here, so an empty listing shows that no file was written.
class AddRefusedName : public testing::TestWithParam<NewNameCase> {};

// A name whose file would be hidden (never listed, so never loaded or wiped)
// or too long for the folder is refused after normalisation, before any
// derivation; nothing is written.
TEST_P(AddRefusedName, IsRefusedBeforeAnyDerivation) {
    const auto& c = GetParam();
    TempFolder dir;
    makeProfilesFolder(dir.path());
    Window w(dir.path());
    prepare(w, c.typed);
    Snapshot before(w);
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{c.message});
    before.expectUnchanged(w);
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
}

// The temporary name is the tighter bound: a dot in front, a dot, 20 digits and ".tmp" make 26
// bytes around the name and its 5-byte extension. With a limit of 255 bytes that leaves 224 for
// the name.
const std::size_t kNameLimit = tessarn::core::fileNameLimit(testing::TempDir());
// The longest name whose file and whose save's temporary file ".NAME.bddy.<20 digits>.tmp"
// fit the folder.
const std::size_t kLongestName = kNameLimit - 26 - 5;

// ".bd.bddydy" loses the ".bddy" in its middle and becomes ".bddy", which is not stripped a second
// time and so counts as hidden, not as empty. With room for 224 bytes, 113 two-byte characters
// make 226 and are too many, though 113 plain letters would fit.
INSTANTIATE_TEST_SUITE_P(
    Names, AddRefusedName,
    testing::Values(NewNameCase{"Dot", u".alice", Text(tessarn::core::kHiddenBuddyNameMessage)},
                    NewNameCase{"ThreeDots", u"...", Text(tessarn::core::kHiddenBuddyNameMessage)},
                    NewNameCase{"DotAfterNormalisation", u".bd.bddydy",
                                Text(tessarn::core::kHiddenBuddyNameMessage)},
                    NewNameCase{"OneByteTooLong", Text(kLongestName + 1, u'n'),
                                Text(tessarn::core::kLongBuddyNameMessage)},
                    // Two UTF-8 bytes each: half as many characters reach the limit.
                    NewNameCase{"TwoByteCharactersTooLong", Text(kLongestName / 2 + 1, u'\u00e4'),
                                Text(tessarn::core::kLongBuddyNameMessage)}),
    [](const auto& row) { return std::string(row.param.name); });

// The length counts after normalisation: the typed ".bddy" makes it one
// extension too long, which is no fault.
TEST(AddBuddy, TakesTheLongestNameThatFitsWithItsTemporaryFile) {
    TempFolder dir;
    Window w(dir.path());
    const Text name(kLongestName, u'n');
    prepare(w, name + u".bddy");
    w.fe.userClick(Control::AddBuddyBtn);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(w.fe.messages().empty()) << utf8(w.fe.messages().front());
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{name + u".bddy"});
}

TEST(BuddyList, LeavesOutFileNamesThatAreNoUtf8) {
    TempFolder dir;
    const fs::path profiles = makeProfilesFolder(dir.path());
    // The byte 0xff occurs nowhere in UTF-8, and 0xc0 0xaf is an overlong form of the slash, which
    // a strict decoder rejects. The third name is a valid two-byte character and has to stay
    // listed.
    for (const char* name : {"bad\xff.bddy", "over\xc0\xaflong.bddy", "ok\xc3\xa4.bddy"})
        writeFile(profiles / name, "00");
    Window w(dir.path());
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{u"ok\u00e4.bddy"});
}

// ---- Wipe of names that are no plain file ---------------------------------------

struct LinkedCase {
    const char* name;
    // Makes the profile's name lead to the other file. The file already holds its data then, so
    // overwriting through the link would show in it.
    std::function<void(const fs::path& profile, const fs::path& other)> make;
};

class WipeLinked : public testing::TestWithParam<LinkedCase> {};

// Writing over a file that has another name would destroy that file's data:
// only the profile's name goes, and the message says so.
TEST_P(WipeLinked, DeletesOnlyTheNameAndSaysSo) {
    TempFolder dir;
    const fs::path profile = makeProfilesFolder(dir.path()) / "ivy.bddy";
    const fs::path other = dir.path() / "other.txt";
    writeFile(other, "the other file's data");
    GetParam().make(profile, other);
    Window w(dir.path());
    w.fe.setText(Control::BuddyNameEdit, u"ivy");
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_EQ(w.fe.messages(),
              std::vector<Text>{u"The profile file was not overwritten: it has other links or is "
                                u"no regular file.\nOnly its name was deleted."});
    // This is the file that 250 passes would have destroyed. Its content must be whole, while the
    // name in the profiles folder is gone.
    EXPECT_EQ(readFile(other), "the other file's data");
    EXPECT_TRUE(entries(dir.path() / "profiles").empty());
    EXPECT_TRUE(w.fe.state().buddyItems.empty());
    EXPECT_EQ(w[Control::Status], u"Task completed");
}

INSTANTIATE_TEST_SUITE_P(Links, WipeLinked,
                         testing::Values(LinkedCase{"HardLink",
                                                    [](const fs::path& p, const fs::path& o) {
                                                        // The existing file comes first and the new name
                                                        // second, in this call as in the one for symbolic
                                                        // links.
                                                        fs::create_hard_link(o, p);
                                                    }},
                                         LinkedCase{"SymbolicLink",
                                                    [](const fs::path& p, const fs::path& o) {
                                                        fs::create_symlink(o, p);
                                                    }}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- A profiles folder that others may read -------------------------------------

TEST(ProfilesFolder, OthersMayReadItWarnsOnceAtTheFirstProfileOperation) {
    TempFolder dir;
    fs::create_directory(dir.path() / "profiles");
    // Adds up to 0705: all rights for the owner, read and search for others. The last check of
    // this test expects the same value.
    fs::permissions(dir.path() / "profiles",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    Window w(dir.path());
    EXPECT_TRUE(w.fe.messages().empty());  // listing at start is no operation
    prepare(w, u"alice");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{tessarn::crypto::utf8ToUtf16(
                                   "Other users can read the profiles folder.\nMake it private, "
                                   "for instance with: chmod 700 " +
                                   (dir.path() / "profiles").string())});
    // The warning does not stop the add: the profile is saved all the same.
    EXPECT_TRUE(fs::exists(dir.path() / "profiles" / "alice.bddy"));

    w.fe.clearMessages();
    ASSERT_TRUE(w.fe.selectBuddyItem(u"alice.bddy"));
    w.fe.userType(Control::Pin, u"1");
    w.fe.userDoubleClick(Control::BuddyList);
    // The same window has warned before, so its second operation on the folder stays silent.
    EXPECT_TRUE(w.fe.messages().empty());
    EXPECT_EQ(w[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
    // The folder is used as it is: the program does not change its mode.
    EXPECT_EQ(modeOf(dir.path() / "profiles"), 0705u);
}

// Profiles kept on another volume through a link: the link is followed, and
// only the folder it reaches decides.
TEST(ProfilesFolder, LinkToAPrivateFolderIsFollowedWithoutAWarning) {
    TempFolder dir;
    fs::create_directory(dir.path() / "vault");
    fs::permissions(dir.path() / "vault", fs::perms::owner_all);
    fs::create_directory_symlink(dir.path() / "vault", dir.path() / "profiles");
    Window w(dir.path());
    prepare(w, u"alice");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    // The file lies in the folder behind the link, so the save went through the link and did not
    // replace it with a folder of its own.
    EXPECT_TRUE(fs::exists(dir.path() / "vault" / "alice.bddy"));

    // The add option keeps the owner's rights and only adds reading for the group, 0740 in all.
    // Access by the group alone is enough for the warning.
    fs::permissions(dir.path() / "vault", fs::perms::group_read, fs::perm_options::add);
    Window later(dir.path());
    ASSERT_TRUE(later.fe.selectBuddyItem(u"alice.bddy"));
    later.fe.userType(Control::Pin, u"1");
    later.fe.userDoubleClick(Control::BuddyList);
    // A new window warns again, as the once holds for each window. The message names the path with
    // the link, the one the program uses, and not the folder behind it.
    EXPECT_EQ(later.fe.messages(),
              std::vector<Text>{tessarn::core::openProfilesFolderMessage(dir.path() / "profiles")});
    EXPECT_EQ(later[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
}

// ---- Profiles that open to key inputs no add can save ---------------------------

struct DamagedCase {
    const char* name;
    Text record;
};

// Each record is sealed with the right password and PIN, so it opens cleanly and only its content
// can be the reason for the failure.
class LoadDamaged : public testing::TestWithParam<DamagedCase> {};

// A damaged file or wrong profile keys can open to a record that no add
// saved; the message says so instead of pointing at the user's own input.
TEST_P(LoadDamaged, SaysTheFileIsDamagedOrThePasswordOrPinWrong) {
    TempFolder dir;
    makeProfilesFolder(dir.path());
    { writeFile(dir.path() / "profiles" / "odd.bddy", sealedFileOf(GetParam().record, u"1")); }
    Window w(dir.path());
    w.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(w.fe.selectBuddyItem(u"odd.bddy"));
    w.fe.userDoubleClick(Control::BuddyList);
    EXPECT_EQ(w.fe.messages(),
              std::vector<Text>{u"The buddy profile could not be loaded.\nThe profile file is "
                                u"damaged, or the buddy-list password or PIN is wrong."});
    // The outcome must be a failure and not only a message on screen, for callers that look at the
    // result of the event.
    ASSERT_TRUE(w.fe.lastOutcome().has_value());
    EXPECT_EQ(w.fe.lastOutcome()->kind, tessarn::app::EventOutcome::Kind::Failed);
    EXPECT_EQ(w.fe.memoText(), u"");  // the plain record does not stay on screen
    EXPECT_NE(w[Control::Status], u"Buddy crypto settings loaded - ready for chatting!");
}

// Each record breaks one rule: a password of 5 characters, a passphrase of 4, an empty PIM, a PIM
// that is no number, and a text without line breaks, which lacks the passphrase and the PIM.
INSTANTIATE_TEST_SUITE_P(
    Records, LoadDamaged,
    testing::Values(DamagedCase{"ShortPassword", u"short\r\nlong enough passphrase\r\n1\r\n0"},
                    DamagedCase{"ShortPassphrase", u"long enough password\r\ntiny\r\n1\r\n0"},
                    DamagedCase{"EmptyPim", u"long enough password\r\nlong enough phrase\r\n\r\n0"},
                    DamagedCase{"NoNumberPim", u"long enough password\r\nlong enough phrase\r\nx"},
                    DamagedCase{"OneLine", u"garbage"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- A wipe and a save of the same name at once ------------------------------

// The wipe holds after its first pass while another window saves the same
// name: the new profile, and the success its add reported, stay true.
TEST(WipeBuddy, AProfileSavedWhileTheWipeRunsSurvivesIt) {
    TempFolder dir;
    const fs::path file = makeProfilesFolder(dir.path()) / "kim.bddy";
    {
        // A window of its own makes the old profile and is gone before the two competing ones
        // start.
        Window first(dir.path());
        prepare(first, u"kim");
        first.fe.userClick(Control::AddBuddyBtn);
        ASSERT_TRUE(first.fe.messages().empty());
    }
    const std::string oldProfile = readFile(file);
    // Two gates put the threads in order: the wipe opens taken after its first pass and waits at
    // saved, and the test saves in between and then opens saved.
    Gate taken, saved;
    bool heldAfterFirstPass = false;
    Window wiping(dir.path());
    // Set before the thread starts. The callback runs on the wipe's thread, and the test reads
    // heldAfterFirstPass only after the join.
    wiping.wipeSteps.onPause = [&](int pass) {
        if (pass != 1) return;
        taken.open();
        heldAfterFirstPass = saved.wait();
    };
    wiping.fe.setText(Control::BuddyNameEdit, u"kim");
    std::thread wipe([&] { wiping.fe.userClick(Control::DeleteBuddyBtn); });

    // From here the old file has left its name and has been written over once, so the save below
    // finds the name free.
    ASSERT_TRUE(taken.wait());
    Window adding(dir.path());
    adding.initializeKeys(u"the newer password", kPassphrase, u"1");
    adding.fe.userType(Control::Pin, u"1");
    adding.fe.userType(Control::BuddyNameEdit, u"kim");
    adding.fe.clearMessages();
    adding.fe.userClick(Control::AddBuddyBtn);
    // Read while the wipe is still held. If a later pass or the final deletion touched the new
    // file, the comparison after the join would fail.
    const std::string newProfile = readFile(file);
    saved.open();
    wipe.join();

    EXPECT_TRUE(heldAfterFirstPass);
    EXPECT_TRUE(adding.fe.messages().empty());
    EXPECT_EQ(adding[Control::Status], u"Your buddylist has been updated!");
    EXPECT_TRUE(wiping.fe.messages().empty());
    EXPECT_EQ(wiping[Control::Status], u"Task completed");
    EXPECT_NE(newProfile, oldProfile);
    EXPECT_EQ(readFile(file), newProfile);
    EXPECT_EQ(entries(file.parent_path()), std::vector<std::string>{"kim.bddy"});
    // The wiping window reads the folder again at its end and so lists the profile that the other
    // window saved in the meantime.
    EXPECT_EQ(wiping.fe.state().buddyItems, std::vector<Text>{u"kim.bddy"});

    // Loads the file in a fresh window, to show that it is a complete profile with the newer
    // password and not merely unchanged bytes.
    Window loading(dir.path());
    loading.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(loading.fe.selectBuddyItem(u"kim.bddy"));
    loading.fe.userDoubleClick(Control::BuddyList);
    EXPECT_TRUE(loading.fe.messages().empty());
    EXPECT_EQ(loading[Control::I], u"the newer password");
}

// A save replaces the profile while its wipe waits for the lock: the wipe
// leaves the newer profile alone and says so, and the status line is the
// one before the press.
TEST(WipeBuddy, ProfileReplacedWhileItsWipeWaitedIsLeftAloneAndTheWindowSaysSo) {
    TempFolder dir;
    const fs::path file = makeProfilesFolder(dir.path()) / "kim.bddy";
    writeFile(file, "the old profile");
    Window w(dir.path());
    const Text statusBefore = w[Control::Status];
    // The save is placed exactly between the wipe's opening of the old file and its next step, on
    // the same thread, so the test does not depend on timing.
    w.wipeSteps.onStep = [&](tessarn::core::WipeStep step) {
        if (step != tessarn::core::WipeStep::Opened) return;
        const std::string newer = "the newer profile";
        // Puts a new file under the same name. The wipe still has the old one open and must notice
        // that the name no longer leads to it.
        tessarn::core::writeFileReplacing(file, tessarn::crypto::Bytes(newer.begin(), newer.end()));
    };
    w.fe.setText(Control::BuddyNameEdit, u"kim");
    w.fe.userClick(Control::DeleteBuddyBtn);
    EXPECT_EQ(w.fe.messages(), std::vector<Text>{Text(tessarn::core::kWipedMeanwhileMessage)});
    EXPECT_EQ(w[Control::Status], statusBefore);
    EXPECT_EQ(readFile(file), "the newer profile");
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{u"kim.bddy"});
}

// A wipe that died left its file under the hidden wipe name: the next
// operation on the folder (here the window's start) writes it over and
// removes it, whatever name it had; one that a wipe still holds stays.
TEST(WipeBuddy, StaleWipeFilesGoAtTheNextOperationOnTheFolder) {
    TempFolder dir;
    const fs::path profiles = makeProfilesFolder(dir.path());
    writeFile(profiles / ".lee.bddy.42.wipe", "what a killed wipe left");
    writeFile(profiles / ".lee.bddy.43.wipe", "held by a running wipe");
    writeFile(profiles / ".bob.bddy.42.wipe", "another name's");
    // A lock made with flock belongs to this one open, so the program meets it as a foreign lock
    // even though the test runs in the same process.
    const int held = ::open((profiles / ".lee.bddy.43.wipe").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Opened without a lock, so it does not hold the cleanup back. The descriptor keeps the
    // content reachable after the name has been removed.
    const int stale = ::open((profiles / ".lee.bddy.42.wipe").c_str(), O_RDONLY | O_CLOEXEC);
    Window w(dir.path());
    EXPECT_EQ(w.fe.state().buddyItems, std::vector<Text>{});  // wipe files are never listed
    // Both unlocked files are gone, the one of another name included. Only the lock decides, and
    // the window's start was enough to set off the cleanup.
    EXPECT_EQ(entries(profiles), std::vector<std::string>{".lee.bddy.43.wipe"});
    prepare(w, u"lee");
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    // An add under the very name of the held wipe file works and leaves that file alone.
    EXPECT_EQ(entries(profiles), (std::vector<std::string>{".lee.bddy.43.wipe", "lee.bddy"}));
    // Written over before it went: the open descriptor still reads the file.
    char bytes[8] = {};
    EXPECT_EQ(::pread(stale, bytes, sizeof bytes, 0), static_cast<ssize_t>(sizeof bytes));
    // Eight zero bytes stand where the text began. Had the file only been deleted, the first eight
    // letters of the old text would still be read here.
    EXPECT_EQ(std::string(bytes, sizeof bytes), std::string(8, '\0'));
    ::close(stale);
    ::close(held);
}

// Profiles stay in the seven choices' format whatever the age box says: the
// box changes what the user's Encrypt makes, not the contact files.
TEST(AddBuddy, TheAgeBoxLeavesProfilesInTheirFormat) {
    TempFolder dir;
    Window w(dir.path());
    prepare(w, u"carol");
    w.fe.userClick(Control::AgeFormat);
    // Makes sure that the click switched the box on. Otherwise the test would pass without having
    // tried the age format.
    ASSERT_TRUE(w.fe.checked(Control::AgeFormat));
    w.fe.userClick(Control::AddBuddyBtn);
    EXPECT_TRUE(w.fe.messages().empty());
    // The whole file is upper-case hex, the form in which an add without the box writes it.
    EXPECT_TRUE(isUpperHex(readFile(dir.path() / "profiles" / "carol.bddy")));

    Window other(dir.path());
    // The loading window has the box on too, so reading a profile has to ignore it just as writing
    // does.
    other.fe.userClick(Control::AgeFormat);
    other.fe.userType(Control::Pin, u"1");
    ASSERT_TRUE(other.fe.selectBuddyItem(u"carol.bddy"));
    other.fe.userDoubleClick(Control::BuddyList);
    EXPECT_TRUE(other.fe.messages().empty());
    EXPECT_EQ(other[Control::I], kPassword);
    // The load sets other choices in the window but leaves the box as the user had it.
    EXPECT_TRUE(other.fe.checked(Control::AgeFormat));
}
