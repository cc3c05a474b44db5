// Where the window's contacts are: the contact list says so (its hint and its
// accessible description), and the notice of profiles left in the home
// folder by an earlier version is shown once, then remembered.
#include "core/contacts_folder.h"
#include "gui/qt_text.h"
#include "window_fixture.h"
#include "window_logic/settings.h"

#include <QAccessible>

#include <fstream>
#include <sstream>

using namespace window_test;

namespace {

TEST_F(WindowTest, TheContactListSaysWhereTheContactsAre) {
    const QString where = QStringLiteral("Your contacts are kept in %1.")
                              .arg(QString::fromStdString((work.path() / "profiles").string()));
    QWidget* list = fe.widget(Control::BuddyList);
    EXPECT_EQ(list->toolTip(), where);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Description),
              QStringLiteral("Click selects a contact; double click or Enter loads it. ") + where);
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two starts of the window with one settings file, HOME holding the profiles
// of an earlier version and the data folder none.
TEST(EarlierProfilesNotice, IsShownOnceAndRememberedInTheSettings) {
    TempWorkDir home;  // holds "profiles", as an earlier version left it
    TempWorkDir start;
    fs::remove(start.path() / "profiles");
    const fs::path settings = home.path() / ".config" / "tessarn" / "tessarn.conf";
    const auto contacts =
        tessarn::core::chooseContactsFolder(std::nullopt, start.path(), home.path().string(), "");
    ASSERT_EQ(contacts.rule, tessarn::core::ContactsRule::DataFolder);
    const tessarn::app::Text notice =
        tessarn::core::earlierProfilesNotice(contacts, home.path().string(), "");
    ASSERT_FALSE(notice.empty());

    std::vector<tessarn::gui::BoxMessage> shown;
    auto startWindow = [&] {
        QtFrontEnd window(tessarn::app::initialWindowState(tessarn::app::defaultSampleTexts()),
                          contacts.folder);
        window.setMessagePresenter(
            [&](const tessarn::gui::BoxMessage& box) { shown.push_back(box); });
        window.setSettingsFile(settings);
        tessarn::app::Unit1 unit;
        tessarn::app::TTessarn form(window, unit);
        window.showCentred();
        // As main() says it at every start; a second word in the same run is none.
        window.noticeOnce(tessarn::gui::kEarlierProfilesNoticeSetting, notice);
        window.noticeOnce(tessarn::gui::kEarlierProfilesNoticeSetting, notice);
    };
    startWindow();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, tessarn::gui::BoxMessage::Kind::Notice);
    EXPECT_EQ(shown[0].text, tessarn::gui::toQ(notice));
    EXPECT_NE(fileText(settings).find("EarlierProfilesNoticeShown=1"), std::string::npos);
    startWindow();
    EXPECT_EQ(shown.size(), 1u) << "said again at the next start";
    // Nothing was moved, nothing made in the data folder.
    EXPECT_TRUE(fs::is_directory(home.path() / "profiles"));
    EXPECT_FALSE(fs::exists(contacts.folder));
}

}  // namespace
