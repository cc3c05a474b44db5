// What the window announces to a screen reader (Qt hands the events out only
// while an accessibility bus is there: run_under_x.sh starts one).
#include "../window_fixture.h"

#include <QAccessible>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

using namespace window_test;

namespace {

struct Announced {
    QObject* object;
    QAccessible::Event type;
};
std::vector<Announced>& announced() {
    static std::vector<Announced> events;
    return events;
}
void record(QAccessibleEvent* event) {
    announced().push_back({event->object(), event->type()});
}

/// Records what the window announces while it lives (Qt hands events to the
/// handler only while accessibility is active: a reader is there).
class Listening {
public:
    Listening() : m_previous(QAccessible::installUpdateHandler(&record)) { announced().clear(); }
    ~Listening() { QAccessible::installUpdateHandler(m_previous); }
    bool saw(QObject* o, QAccessible::Event type) const {
        for (const Announced& a : announced())
            if (a.object == o && a.type == type) return true;
        return false;
    }

private:
    QAccessible::UpdateHandler m_previous;
};

class AnnouncementTest : public WindowTest {
protected:
    void SetUp() override {
        // The bridge to the bus connects once asked for, in the event loop.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            GTEST_SKIP() << "no accessibility bus (run_under_x.sh)";
    }
};

}  // namespace

TEST_F(AnnouncementTest, TheStatusLineAnnouncesEachNewSentence) {
    Listening listening;
    click(Control::Default);
    EXPECT_TRUE(listening.saw(fe.widget(Control::Status), QAccessible::NameChanged));
    // Also a sentence a worker writes while the window is locked.
    initializeKeys(QStringLiteral("2"));
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Hashing Completed"));
    announced().clear();
    click(Control::LUKS);
    EXPECT_TRUE(listening.saw(fe.widget(Control::Status), QAccessible::NameChanged));
}

// A reader speaks a notification when it is shown, with its name.
TEST_F(AnnouncementTest, EachSentenceShowsTheNotificationWithIt) {
    Listening listening;
    click(Control::LUKS);
    QWidget* notification = fe.announcement();
    EXPECT_TRUE(listening.saw(notification, QAccessible::ObjectShow));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(notification);
    EXPECT_EQ(a->role(), QAccessible::Notification);
    EXPECT_EQ(a->text(QAccessible::Name), shown(Control::Status));
}

TEST_F(AnnouncementTest, TheBusyPanelShowsItselfAndFocusesCancel) {
    // Keyboard focus, and so its announcement, lives in the active window.
    fe.window()->activateWindow();
    if (!QTest::qWaitForWindowActive(fe.window())) GTEST_SKIP() << "the window never became active";
    Listening listening;
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("200000"));
    click(Control::Calc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fe.locked(); }, 10000));
    EXPECT_TRUE(listening.saw(fe.cancelButton(), QAccessible::Focus));
    fe.requestCancel();
    waitIdle();
}
