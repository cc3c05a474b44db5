// What the masked fields hand to assistive technology, on a real X server
// with an accessibility bus (Qt raises accessibility events only while one is
// there: run_under_x.sh starts it): the text events that leave the window
// while Hide Characters is on carry mask characters only, whether the user
// types, deletes, pastes, or the window writes the fields.
#include "../window_fixture.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QClipboard>

#include <gtest/gtest.h>

#include <vector>

using namespace window_test;

namespace {

struct TextEvent {
    QObject* object;
    QAccessible::Event type;
    QString removed, inserted;
};

std::vector<TextEvent>& heard() {
    static std::vector<TextEvent> events;
    return events;
}

void listen(QAccessibleEvent* e) {
    switch (e->type()) {
        case QAccessible::TextInserted:
            heard().push_back({e->object(),
                               e->type(),
                               {},
                               static_cast<QAccessibleTextInsertEvent*>(e)->textInserted()});
            break;
        case QAccessible::TextRemoved:
            heard().push_back({e->object(),
                               e->type(),
                               static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved(),
                               {}});
            break;
        case QAccessible::TextUpdated: {
            const auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
            heard().push_back({e->object(), e->type(), u->textRemoved(), u->textInserted()});
            break;
        }
        default:
            break;
    }
}

/// Listens where the platform's bridge would: installed before the window,
/// so that the window's own handler hands on what it lets out.
class Listener {
public:
    Listener() : m_previous(QAccessible::installUpdateHandler(&listen)) { heard().clear(); }
    ~Listener() { QAccessible::installUpdateHandler(m_previous); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    QAccessible::UpdateHandler m_previous;
};

bool onlyMasks(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'*'; });
}

const Control kMasked[] = {Control::I,    Control::K,         Control::X1, Control::X2,
                           Control::X3,   Control::X4,        Control::X5, Control::X6,
                           Control::Iter, Control::BddyLstPw, Control::Pin};

class MaskedEventsTest : public Listener, public WindowTest {
protected:
    void SetUp() override {
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            GTEST_SKIP() << "no accessibility bus (run_under_x.sh)";
        heard().clear();  // the window's first push
    }
    /// Every text event of a field that the listener heard, checked for
    /// clear text; how many there were.
    int expectOnlyMasks(Control c, const char* when) {
        QObject* field = fe.widget(c);
        int events = 0;
        for (const TextEvent& e : heard()) {
            if (e.object != field) continue;
            ++events;
            EXPECT_TRUE(onlyMasks(e.removed) && onlyMasks(e.inserted))
                << field->objectName().toStdString() << ", " << when << ": removed \""
                << e.removed.toStdString() << "\", inserted \"" << e.inserted.toStdString() << '"';
        }
        return events;
    }
};

}  // namespace

TEST_F(MaskedEventsTest, TypingDeletingAndPastingGiveOnlyMasks) {
    click(Control::CheckHidePWFields);
    for (Control c : kMasked) {
        heard().clear();
        QLineEdit* field = edit(c);
        const bool digits = c == Control::Iter || c == Control::Pin;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, digits ? QStringLiteral("4711") : QStringLiteral("XYZ9"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete);
        QGuiApplication::clipboard()->setText(digits ? QStringLiteral("42") : QStringLiteral("Q7"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // A reader's user dictating into the field.
        QAccessible::queryAccessibleInterface(field)->editableTextInterface()->insertText(
            0, digits ? QStringLiteral("3") : QStringLiteral("W"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, digits ? QStringLiteral("5") : QStringLiteral("V"));
        EXPECT_GE(expectOnlyMasks(c, "typing"), 5) << field->objectName().toStdString();
    }
}

TEST_F(MaskedEventsTest, TheWindowWritingTheFieldsGivesOnlyMasks) {
    click(Control::CheckHidePWFields);
    initializeKeys(QStringLiteral("2"));
    retype(Control::Pin, QStringLiteral("1"));
    retype(Control::BuddyNameEdit, QStringLiteral("x1"));
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    for (Control c : kMasked) expectOnlyMasks(c, "Initialize Keys and Add/Update");

    // What the profile's keys do not depend on; the load writes it back.
    for (Control c : {Control::I, Control::K, Control::Iter})
        retype(c, c == Control::Iter ? QStringLiteral("3") : QStringLiteral("other"));
    heard().clear();
    clickItem(QStringLiteral("x1.bddy"), true);
    waitIdle();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    ASSERT_EQ(shown(Control::I), QStringLiteral("Password10"));
    for (Control c : {Control::I, Control::K, Control::Iter})
        EXPECT_GE(expectOnlyMasks(c, "loading"), 1) << "the load wrote the field";
    for (Control c : kMasked) expectOnlyMasks(c, "loading");
}

TEST_F(MaskedEventsTest, FieldsThatShowTheirTextStillSayIt) {
    QLineEdit* name = edit(Control::BuddyNameEdit);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("ab"));
    QStringList inserted;
    for (const TextEvent& e : heard())
        if (e.object == name && e.type == QAccessible::TextInserted) inserted << e.inserted;
    EXPECT_EQ(inserted, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}
