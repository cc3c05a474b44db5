// Where the contacts live: the rule that picks the folder holding "profiles"
// from --dir, the working folder, HOME and XDG_DATA_HOME (given as values),
// the private folders made on the first save, and the notice for profiles an
// earlier version left in the home folder.
#include "core/contacts_folder.h"
#include "support/result_names.h"

#include "crypto/codepage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace core = tessarn::core;
namespace fs = std::filesystem;
using core::ContactsRule;

// Every test gets a fresh folder tree of its own, with "home" and "start" standing in for the home
// and the working folder. The rule takes these as values, so the process's real environment and
// working folder are never changed.
class Scratch : public testing::Test {
protected:
    Scratch() {
        // mkdtemp replaces the six X in place, so it needs this writable string; root takes the
        // finished name only afterwards.
        std::string pattern = (fs::path(testing::TempDir()) / "tessarn-place-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        fs::create_directories(root / "home");
        fs::create_directories(root / "start");
    }
    ~Scratch() override {
        // With an error_code a failed cleanup is ignored; an exception leaving the destructor
        // would end the whole test run.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Every folder below root, to show that choosing made none.
    int entries() const {
        // Files and links count as well as folders. Links are not followed, so a broken one counts
        // as a single entry.
        int n = 0;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) ++n;
        return n;
    }
    fs::path root;
};

// One row of the rule's table. Paths are written with markers because the table is built before
// any scratch folder exists; at() fills in the real root when a test runs.
struct RuleCase {
    const char* name;
    std::optional<std::string> dir;  // --dir, relative to the working folder
    const char* profilesEntry;       // in the working folder: "", "folder", "link" (broken), "file"
    const char* home;                // "@" is the scratch home folder
    const char* xdgDataHome;         // "@" is the scratch folder itself
    const char* folder;              // expected, "@" for the scratch folder, "-" for the start
    ContactsRule rule;
};

// The rows pin the order of precedence: --dir wins even over a "profiles" entry in the working
// folder, and that entry wins over XDG_DATA_HOME. For "../stick/./x", the start is root/start, so
// ".." leads to root and the result is root/stick/x.
const RuleCase kRules[] = {
    {"DirGiven", "/elsewhere", "folder", "@home", "", "/elsewhere", ContactsRule::Given},
    {"DirRelativeToTheStart", "../stick/./x", "", "@home", "", "@stick/x", ContactsRule::Given},
    {"PortableFolder", std::nullopt, "folder", "@home", "@xdg", "-", ContactsRule::Portable},
    {"PortableBrokenLink", std::nullopt, "link", "@home", "", "-", ContactsRule::Portable},
    {"PortableFile", std::nullopt, "file", "@home", "", "-", ContactsRule::Portable},
    {"DataFolderXdgUnset", std::nullopt, "", "@home", "", "@home/.local/share/tessarn",
     ContactsRule::DataFolder},
    {"DataFolderXdgRelativeIgnored", std::nullopt, "", "@home", "xdg", "@home/.local/share/tessarn",
     ContactsRule::DataFolder},
    {"DataFolderXdgSet", std::nullopt, "", "@home", "@xdg", "@xdg/tessarn",
     ContactsRule::DataFolder},
    {"DataFolderXdgSetWithoutHome", std::nullopt, "", "", "@xdg", "@xdg/tessarn",
     ContactsRule::DataFolder},
    {"NoHomeNoXdg", std::nullopt, "", "", "", "-", ContactsRule::Working},
    {"RelativeHome", std::nullopt, "", "home", "xdg", "-", ContactsRule::Working},
};

class ContactsRuleTable : public Scratch, public testing::WithParamInterface<RuleCase> {
protected:
    // "@xdg" becomes root/xdg, while "xdg" stays relative, so that the rule itself meets a
    // relative value. No slash may follow the "@": joining an absolute path would drop root.
    std::string at(const char* value) const {
        const std::string v = value;
        return v.starts_with("@") ? (root / v.substr(1)).string() : v;
    }
};

TEST_P(ContactsRuleTable, PicksTheFolderAndCreatesNothing) {
    const RuleCase& c = GetParam();
    const fs::path start = root / "start";
    const std::string entry = c.profilesEntry;
    if (entry == "folder") fs::create_directory(start / "profiles");
    // Nothing creates "unmounted", so the link dangles. It still has to count as a portable
    // folder, which a check that follows links would miss.
    if (entry == "link") fs::create_symlink(root / "unmounted", start / "profiles");
    if (entry == "file") std::ofstream(start / "profiles") << "x";
    // Counted after the row's own entry is made, so that a difference later can only come from
    // choosing.
    const int before = entries();

    const core::ContactsFolder got =
        core::chooseContactsFolder(c.dir ? std::optional<fs::path>(*c.dir) : std::nullopt, start,
                                   at(c.home), at(c.xdgDataHome));
    const fs::path expected = std::string(c.folder) == "-" ? start : fs::path(at(c.folder));
    // Paths compare part by part without resolving dots, so a result that still held "start/.."
    // would fail here.
    EXPECT_EQ(got.folder, expected);
    EXPECT_EQ(got.rule, c.rule);
    EXPECT_EQ(got.profiles(), expected / "profiles");
    EXPECT_EQ(entries(), before);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ContactsRuleTable, testing::ValuesIn(kRules),
                         [](const auto& row) { return std::string(row.param.name); });

// Gives 0 when the path cannot be read, so a missing folder fails a comparison with 0700. The mask
// keeps the setuid, setgid and sticky bits, so an unexpected one shows up too.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

using PrivateFolders = Scratch;

TEST_F(PrivateFolders, MissingParentsArePrivateAndExistingFoldersKeepTheirMode) {
    // Set outright, because the mode a new folder gets depends on the umask of whoever runs the
    // tests.
    fs::permissions(root / "home", fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    const fs::path profiles = root / "home" / ".local" / "share" / "tessarn" / "profiles";
    ASSERT_TRUE(core::makePrivateFolders(profiles));
    EXPECT_EQ(modeOf(root / "home"), 0755u);
    // Each new level is checked, since a private last folder alone would not show that its parents
    // are private.
    for (const fs::path& p : {root / "home" / ".local", root / "home" / ".local" / "share",
                              profiles.parent_path(), profiles})
        EXPECT_EQ(modeOf(p), 0700u) << p;
    // Again: nothing changes, and it is no failure.
    EXPECT_TRUE(core::makePrivateFolders(profiles.string() + "/"));
    std::ofstream(root / "file") << "x";
    // A plain file is no folder, neither as the last part of the path nor, in the next check, as a
    // parent.
    EXPECT_FALSE(core::makePrivateFolders(root / "file"));
    EXPECT_FALSE(core::makePrivateFolders(root / "file" / "below"));
}

// ---- The notice of profiles left in the home folder ---------------------------

class EarlierProfiles : public Scratch {
protected:
    std::string home() const { return (root / "home").string(); }
    core::ContactsFolder chosen() const {
        return core::chooseContactsFolder(std::nullopt, root / "start", home(), "");
    }
    // xdg must be the value the contacts were chosen with. The text is turned into UTF-8 so that
    // the tests can search it as a std::string.
    std::string notice(const core::ContactsFolder& contacts, const std::string& xdg = "") const {
        return tessarn::crypto::utf16ToUtf8(core::earlierProfilesNotice(contacts, home(), xdg));
    }
};

TEST_F(EarlierProfiles, SaysWhereTheyAreAndTheCommandThatMovesThem) {
    fs::create_directory(root / "home" / "profiles");
    const std::string data = home() + "/.local/share/tessarn";
    const std::string text = notice(chosen());
    EXPECT_NE(text.find("are in " + home() + "/profiles."), std::string::npos) << text;
    EXPECT_NE(text.find("keeps its contacts in " + data + "/profiles"), std::string::npos) << text;
    EXPECT_NE(text.find("start Tessarn from your home folder"), std::string::npos) << text;
    // The command has to come last, after a blank line. It is expected without quotes, which holds
    // only while the scratch path has no character that shellWord quotes.
    EXPECT_TRUE(text.ends_with("\n\nmkdir -p -m 700 " + data + " && mv " + home() + "/profiles " +
                               data + "/"))
        << text;
    // Choosing and telling moved nothing.
    EXPECT_TRUE(fs::is_directory(root / "home" / "profiles"));
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(EarlierProfiles, TheCommandQuotesWhatTheShellWouldSplit) {
    const fs::path home = root / "it's home";
    fs::create_directories(home / "profiles");
    const auto contacts = core::chooseContactsFolder(std::nullopt, root / "start", home.string(),
                                                     (root / "x y").string());
    const std::string text = tessarn::crypto::utf16ToUtf8(
        core::earlierProfilesNotice(contacts, home.string(), (root / "x y").string()));
    const std::string r = root.string();
    // A quote inside single quotes is written by closing them, adding an escaped quote and opening
    // them again: it's becomes it'\''s. The final slash stands outside the quotes, and the shell
    // joins it to the same word.
    EXPECT_TRUE(text.ends_with("mkdir -p -m 700 '" + r + "/x y/tessarn' && mv '" + r +
                               "/it'\\''s home/profiles' '" + r + "/x y/tessarn'/"))
        << text;
}

TEST_F(EarlierProfiles, SilentWhereThereIsNothingToTell) {
    const std::string data = home() + "/.local/share/tessarn";
    EXPECT_EQ(notice(chosen()), "") << "no profiles in the home folder";
    fs::create_directory(root / "home" / "profiles");
    // Started from the home folder: its profiles are the ones in use.
    const auto atHome = core::chooseContactsFolder(std::nullopt, root / "home", home(), "");
    // The silence checked next means something only if the home folder really was chosen by its
    // own "profiles".
    ASSERT_EQ(atHome.rule, ContactsRule::Portable);
    EXPECT_EQ(notice(atHome), "");
    // The added "/." spells the home folder differently, yet it must still be recognised as the
    // same one.
    EXPECT_EQ(
        notice(core::chooseContactsFolder(fs::path(home() + "/."), root / "start", home(), "")), "")
        << "--dir names the home folder";
    // The counter-check: with the same folders on disk the usual choice does give a notice, so the
    // silence above comes from the chosen folder.
    EXPECT_NE(notice(chosen()), "");
    // The data folder has profiles of its own.
    fs::create_directories(data + "/profiles");
    EXPECT_EQ(notice(chosen()), "");
}

TEST(ShellWord, PlainPathsStayAndOthersAreQuoted) {
    EXPECT_EQ(core::shellWord("/home/a-b/.local/share/x_y+1,2:3@4%5=6"),
              "/home/a-b/.local/share/x_y+1,2:3@4%5=6");
    EXPECT_EQ(core::shellWord("/a b"), "'/a b'");
    EXPECT_EQ(core::shellWord("/a'b"), "'/a'\\''b'");
    // Unquoted, a leading ~ would be expanded by the shell to the home folder.
    EXPECT_EQ(core::shellWord("~/x"), "'~/x'");
    EXPECT_EQ(core::shellWord("/$HOME;*"), "'/$HOME;*'");
    EXPECT_EQ(core::shellWord(""), "''");
}

}  // namespace
