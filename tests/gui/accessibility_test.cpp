// The window as assistive technology reads it, through Qt's accessibility
// interfaces: names a sighted user reads, roles, states, what is hidden, and
// what masked fields hand on.
#include "window_fixture.h"

#include "gui/masked_events.h"
#include "gui/qt_text.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

using namespace window_test;

namespace {

// A missing interface is recorded as a failure and null still comes back, since gtest's ASSERT
// macros need a function that returns void. A test that must stop there asserts on the result
// itself. Qt keeps the interface in its own cache, so the caller does not delete it.
QAccessibleInterface* accessible(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    EXPECT_NE(a, nullptr);
    return a;
}

// An object without an interface gives an empty name, so a comparison with the expected text fails
// in the ordinary way after accessible() has recorded the cause.
QString nameOf(QObject* o) {
    QAccessibleInterface* a = accessible(o);
    return a ? a->text(QAccessible::Name) : QString();
}

/// Every interface below `root`, depth first.
void walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
    // The root is visited too, ahead of its children, and so must not be null. A child reported as
    // null is skipped together with whatever would lie below it.
    visit(root);
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i)) walk(child, visit);
}

// One expected row of the table below. The name is UTF-8 and also labels the failure message, so a
// wrong role can be traced to its control.
struct Named {
    Control control;
    QAccessible::Role role;
    const char* name;
};

class AccessibilityTest : public WindowTest {};

}  // namespace

TEST_F(AccessibilityTest, EveryControlIsNamedAsASightedUserReadsIt) {
    using R = QAccessible::Role;
    const Named table[] = {
        {Control::KeySetupGroupBox, R::Grouping, "Key Setup"},
        {Control::I, R::EditableText, "Password"},
        {Control::K, R::EditableText, "Passphrase"},
        {Control::X1, R::EditableText, "Special character 1"},
        {Control::X6, R::EditableText, "Special character 6"},
        {Control::Default, R::RadioButton, "Paranoia"},
        {Control::LUKS, R::RadioButton, "LUKS"},
        {Control::VeraCrypt, R::RadioButton, "VeraCrypt"},
        {Control::ezmode, R::RadioButton, "EasyMode"},
        {Control::Iter, R::EditableText, "PIM"},
        {Control::Calc, R::Button, "Initialize Keys"},
        {Control::CheckHidePWFields, R::CheckBox, "Hide Characters"},
        {Control::O, R::EditableText, "Key"},
        {Control::PWLength, R::StaticText, "Password length: -"},
        {Control::PassphraseLength, R::StaticText, "Passphrase length: -"},
        {Control::KeysizeLength, R::StaticText, "Key length: -"},
        {Control::Status, R::StatusBar, "Status"},
        {Control::MessageCrypterGroupBox, R::Grouping, "Message Crypter"},
        {Control::CryptoBox, R::Grouping, "Encryption Options"},
        {Control::Algo1, R::RadioButton, "AES"},
        {Control::Algo2, R::RadioButton, "TwoFish"},
        {Control::Algo5, R::RadioButton, "AES->TwoFish->CAST"},
        {Control::Algo7, R::RadioButton, "AES->Blowfish->Twofish"},
        {Control::Cipher, R::Button, "Encrypt"},
        {Control::Plain, R::Button, "Decrypt"},
        {Control::Image1, R::Button, "Shopping online? Click to shop"},
        {Control::BuddylistGroupBox, R::Grouping, "My Contacts"},
        {Control::BuddyList, R::List, "Contacts"},
        {Control::BuddyNameEdit, R::EditableText, "Contact name"},
        {Control::AddBuddyBtn, R::Button, "Add/Update Buddy"},
        {Control::DeleteBuddyBtn, R::Button, "Wipe Buddy"},
        {Control::BddyLstPw, R::EditableText, "Buddy-list password"},
        {Control::Pin, R::EditableText, "PIN"},
    };
    for (const Named& n : table) {
        QAccessibleInterface* a = accessible(fe.widget(n.control));
        ASSERT_NE(a, nullptr) << n.name;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(n.name));
        EXPECT_EQ(a->role(), n.role) << n.name;
    }
    EXPECT_EQ(nameOf(fe.widget(Control::Message)), QStringLiteral("Message"));
    EXPECT_EQ(nameOf(fe.window()), QStringLiteral("Tessarn 1.0.0"));
}

// A reader speaks the description at every focus: a few words, never the
// long hint, which stays the tooltip; none of them in capitals throughout.
TEST_F(AccessibilityTest, HintsAreShortDescriptionsAndStayTheTooltips) {
    int hinted = 0;
    for (const tessarn::app::Field& f : fe.state().fields) {
        if (f.hint.empty() || f.id == Control::BuddyList) continue;  // the list says where
        SCOPED_TRACE(f.name);
        ++hinted;
        QWidget* w = fe.widget(f.id);
        EXPECT_EQ(w->toolTip(), tessarn::gui::toQ(f.hint));
        const QString description = accessible(w)->text(QAccessible::Description);
        EXPECT_FALSE(description.isEmpty());
        EXPECT_LE(description.size(), 60) << description.toStdString();
        EXPECT_NE(description, description.toUpper()) << description.toStdString();
    }
    EXPECT_GE(hinted, 25);
    EXPECT_EQ(accessible(fe.widget(Control::Pin))->text(QAccessible::Description),
              QStringLiteral("A number from 1 to 9999."));
}

TEST_F(AccessibilityTest, NoControlIsReadByItsInternalName) {
    // Only where the caption is the same word.
    const QStringList same = {QStringLiteral("LUKS"),    QStringLiteral("VeraCrypt"),
                              QStringLiteral("PIM"),     QStringLiteral("Status"),
                              QStringLiteral("Message"), QStringLiteral("Tessarn")};
    QStringList internal;
    for (int i = 0; i < static_cast<int>(tessarn::app::kControlCount); ++i)
        internal << QString::fromLatin1(tessarn::app::controlName(static_cast<Control>(i)).data());
    walk(accessible(fe.window()), [&](QAccessibleInterface* a) {
        const QString name = a->text(QAccessible::Name);
        if (same.contains(name)) return;
        EXPECT_FALSE(internal.contains(name)) << name.toStdString();
    });
}

TEST_F(AccessibilityTest, LengthDisplaysSayWhatTheyCount) {
    retype(Control::I, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(nameOf(fe.widget(Control::PWLength)), QStringLiteral("Password length: 12"));
    retype(Control::K, QStringLiteral("abc"));
    EXPECT_EQ(nameOf(fe.widget(Control::PassphraseLength)), QStringLiteral("Passphrase length: 3"));
    // Initialize Keys writes the length with the salt's: read as that sum.
    retype(Control::I, QStringLiteral("Password10"));
    retype(Control::K, QStringLiteral("Passphrase10"));
    initializeKeys(QStringLiteral("2"));
    EXPECT_EQ(nameOf(fe.widget(Control::PWLength)), QStringLiteral("Password and salt length: 74"));
    EXPECT_EQ(nameOf(fe.widget(Control::PassphraseLength)),
              QStringLiteral("Passphrase and salt length: 76"));
    // The next edit shows the plain length again.
    QTest::keyClick(fe.widget(Control::I), Qt::Key_Backspace);
    EXPECT_EQ(nameOf(fe.widget(Control::PWLength)), QStringLiteral("Password length: 9"));
    // The PIM estimate reads as what it estimates.
    waitForPimEstimate();
    EXPECT_TRUE(nameOf(fe.pimEstimateLabel()).startsWith(QStringLiteral("Initialize Keys takes ")))
        << nameOf(fe.pimEstimateLabel()).toStdString();
    retype(Control::Iter, QString());
    EXPECT_EQ(nameOf(fe.pimEstimateLabel()), QStringLiteral("Time Initialize Keys takes"));
}

TEST_F(AccessibilityTest, RadioButtonsAreCheckedRadioButtonsPressedByTheirAction) {
    // Both interfaces are fetched once and read again after the presses, so state() has to report
    // the widget as it is at that moment.
    QAccessibleInterface* paranoia = accessible(fe.widget(Control::Default));
    QAccessibleInterface* luks = accessible(fe.widget(Control::LUKS));
    EXPECT_TRUE(paranoia->state().checkable);
    EXPECT_FALSE(paranoia->state().checked);
    QAccessibleActionInterface* action = paranoia->actionInterface();
    ASSERT_NE(action, nullptr);
    // doAction() returns nothing, so an unsupported action would go unnoticed; the list of action
    // names is checked first.
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(isChecked(Control::Default));
    EXPECT_TRUE(paranoia->state().checked);
    // The record keeps the four styles exclusive, also across containers.
    luks->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(paranoia->state().checked);
    EXPECT_TRUE(luks->state().checked);
    // Reached by the keyboard like every control.
    EXPECT_TRUE(paranoia->state().focusable);
}

TEST_F(AccessibilityTest, TheStatusLineReadsWhatItShows) {
    click(Control::Default);
    const QString shownText = shown(Control::Status);
    // If the click had left the initial word in place, the comparisons below would not show that
    // the interface follows the status line.
    ASSERT_NE(shownText, QStringLiteral("Status"));
    QAccessibleInterface* status = accessible(fe.widget(Control::Status));
    EXPECT_EQ(status->text(QAccessible::Name), shownText);
    EXPECT_EQ(status->text(QAccessible::Value), shownText);
}

namespace {

/// The sentences a reader hears from the window's notification: its name
/// each time it is shown.
class Announcements : public QObject {
public:
    explicit Announcements(QWidget* notification) : m_notification(notification) {
        notification->installEventFilter(this);
    }
    QStringList heard;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_notification && e->type() == QEvent::Show) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
            EXPECT_EQ(a->role(), QAccessible::Notification);
            heard << a->text(QAccessible::Name);
        }
        return false;
    }

private:
    QWidget* m_notification;
};

}  // namespace

// Every status sentence goes to the notification; a box does not, since a
// reader speaks an alert as it comes up, and its text would be heard twice.
TEST_F(AccessibilityTest, EveryStatusSentenceIsAnnouncedAndABoxOnlyAsItself) {
    Announcements announced(fe.announcement());
    click(Control::Default);
    const QString style = shown(Control::Status);
    ASSERT_EQ(announced.heard, QStringList{style});
    // Also the sentences work shows and writes, and the same sentence again.
    initializeKeys(QStringLiteral("2"));
    ASSERT_EQ(shown(Control::Status), QStringLiteral("Hashing Completed"));
    EXPECT_EQ(announced.heard.back(), QStringLiteral("Hashing Completed"));
    initializeKeys(QStringLiteral("2"));
    EXPECT_EQ(announced.heard.count(QStringLiteral("Hashing Completed")), 2);
    // A box comes up as itself, not through the notification.
    announced.heard.clear();
    retype(Control::BuddyNameEdit, QString());
    click(Control::AddBuddyBtn);
    waitIdle();
    ASSERT_FALSE(boxes.empty());
    const QString box = boxes.back().detail.isEmpty()
                            ? boxes.back().text
                            : boxes.back().text + u' ' + boxes.back().detail;
    EXPECT_FALSE(announced.heard.contains(box)) << announced.heard.join('|').toStdString();
    // Shown to a reader, never seen.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(fe.announcement())->state().invisible);
    EXPECT_TRUE(fe.announcement()->size().isEmpty());
}

// Work speaks its outcome once, at its end. A press that is refused, or
// whose work fails, speaks nothing: the status line is back to what it
// said, which was heard already, and the box speaks for itself.
TEST_F(AccessibilityTest, WorkIsHeardByItsOutcomeAndAFailedPressNotAtAll) {
    click(Control::Default);
    Announcements announced(fe.announcement());
    initializeKeys(QStringLiteral("2"));
    EXPECT_EQ(announced.heard, QStringList{QStringLiteral("Hashing Completed")});

    struct Press {
        std::function<void()> before;
        Control pressed;
    };
    const Press presses[] = {
        {[&] { retype(Control::I, QStringLiteral("123456789")); }, Control::Calc},   // too short
        {[&] { retype(Control::BuddyNameEdit, QString()); }, Control::AddBuddyBtn},  // no name
        {[&] {
             click(Control::Algo1);
             retype(Control::Message, QStringLiteral("ABC"));
         },
         Control::Plain},  // no cipher text
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(tessarn::app::controlName(p.pressed));
        p.before();
        const QString status = shown(Control::Status);
        announced.heard.clear();
        boxes.clear();
        click(p.pressed);
        waitIdle();
        EXPECT_FALSE(boxes.empty());
        EXPECT_EQ(shown(Control::Status), status);
        EXPECT_TRUE(announced.heard.isEmpty()) << announced.heard.join('|').toStdString();
    }
}

TEST_F(AccessibilityTest, HiddenSaltsAreNotInTheTree) {
    initializeKeys(QStringLiteral("1"));
    // The salt has to be in the record, 64 characters long, for the search below to mean anything:
    // it shows that the value exists and is merely kept from the tree.
    ASSERT_EQ(fe.state()[Control::HashSalt1].text.size(), 64u);
    const QString salt1 = tessarn::gui::toQ(fe.state()[Control::HashSalt1].text);
    const QString salt2 = tessarn::gui::toQ(fe.state()[Control::HashSalt2].text);
    bool saltFieldFound = false;
    walk(accessible(fe.window()), [&](QAccessibleInterface* a) {
        // The fields are recognised by object, since a hidden field could sit in the tree with no
        // text at all and pass the text checks below.
        if (a->object() == fe.widget(Control::HashSalt1) ||
            a->object() == fe.widget(Control::HashSalt2))
            saltFieldFound = true;
        for (auto t : {QAccessible::Name, QAccessible::Value, QAccessible::Description}) {
            EXPECT_FALSE(a->text(t).contains(salt1));
            EXPECT_FALSE(a->text(t).contains(salt2));
        }
    });
    EXPECT_FALSE(saltFieldFound);
    // Nor does the widget itself hold them.
    EXPECT_TRUE(edit(Control::HashSalt1)->text().isEmpty());
    EXPECT_TRUE(edit(Control::HashSalt2)->text().isEmpty());
    // The group box's children and their parent agree.
    QAccessibleInterface* box = accessible(fe.widget(Control::KeySetupGroupBox));
    // The tree must read the same in both directions. If child() skipped the hidden fields while
    // indexOfChild() counted them, the indices after them would drift apart.
    for (int i = 0; i < box->childCount(); ++i) {
        QAccessibleInterface* child = box->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(box->indexOfChild(child), i);
        EXPECT_EQ(child->parent()->object(), box->object());
    }
}

TEST_F(AccessibilityTest, TheBusyPanelAndItsCancelAreReachable) {
    click(Control::Default);
    retype(Control::Iter, QStringLiteral("200000"));
    click(Control::Calc);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fe.locked(); }, 10000));
    QAccessibleInterface* cancel = accessible(fe.cancelButton());
    EXPECT_EQ(cancel->text(QAccessible::Name), QStringLiteral("Cancel"));
    EXPECT_FALSE(cancel->state().invisible);
    EXPECT_FALSE(cancel->state().disabled);
    EXPECT_TRUE(cancel->state().focused);
    EXPECT_EQ(accessible(fe.progressBar())->role(), QAccessible::ProgressBar);
    EXPECT_EQ(nameOf(fe.operationLabel()), QStringLiteral("Initialize Keys"));
    // In the window's tree, under the panel.
    QAccessibleInterface* panel = cancel->parent();
    ASSERT_NE(panel, nullptr);
    // Named by the operation it shows.
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Initialize Keys"));
    EXPECT_EQ(panel->parent()->object(), fe.window());
    cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    waitIdle();
    EXPECT_FALSE(fe.locked());
}

TEST_F(AccessibilityTest, TextSetByAssistiveTechnologyReachesTheRecord) {
    QAccessibleInterface* password = accessible(fe.widget(Control::I));
    QAccessibleEditableTextInterface* editable = password->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    // The range runs from 0 to the length of the shown text, end excluded, so the whole content is
    // replaced. "dictated words" has 14 characters, the count checked below.
    editable->replaceText(0, static_cast<int>(shown(Control::I).size()),
                          QStringLiteral("dictated words"));
    EXPECT_EQ(fe.state()[Control::I].text, u"dictated words");
    EXPECT_EQ(shown(Control::PWLength), QStringLiteral("14"));
    // Setting the value is a second route into the same field. This text also has 14 characters,
    // so the count stays the same and the record's text is what tells the two edits apart.
    password->setText(QAccessible::Value, QStringLiteral("set as a value"));
    EXPECT_EQ(fe.state()[Control::I].text, u"set as a value");
    EXPECT_EQ(nameOf(fe.widget(Control::PWLength)), QStringLiteral("Password length: 14"));
}

TEST_F(AccessibilityTest, HideCharactersByItsActionMasksWhatIsRead) {
    QAccessibleInterface* hide = accessible(fe.widget(Control::CheckHidePWFields));
    // A reader offers "toggle" for a check box; it clicks, as the mouse does.
    hide->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // The status message shows that the action ran the same handling as a click, and did not just
    // flip the box.
    EXPECT_EQ(shown(Control::Status), QStringLiteral("Sensitive data has been shadowed"));
    QAccessibleInterface* password = accessible(fe.widget(Control::I));
    EXPECT_TRUE(password->state().passwordEdit);
    QAccessibleTextInterface* text = password->textInterface();
    ASSERT_NE(text, nullptr);
    // A reader can get at the characters by the text interface or by the value, so both are
    // searched.
    EXPECT_FALSE(text->text(0, text->characterCount()).contains(QStringLiteral("Password10")));
    EXPECT_FALSE(password->text(QAccessible::Value).contains(QStringLiteral("Password10")));
}

namespace {

/// Counts the times a widget receives the focus.
class FocusCounter : public QObject {
public:
    explicit FocusCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) ++count;
        return false;
    }
};

}  // namespace

TEST_F(AccessibilityTest, HideCharactersHandsTheFocusToNoSecret) {
    fe.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fe.window()));
    initializeKeys(QStringLiteral("2"));
    QWidget* hide = fe.widget(Control::CheckHidePWFields);
    hide->setFocus(Qt::TabFocusReason);
    const FocusCounter key(fe.widget(Control::O));
    // The box hides and disables itself: the next control in the Tab order
    // that holds no secret takes the focus, not the key after it.
    QTest::keyClick(hide, Qt::Key_Space);
    ASSERT_EQ(shown(Control::Status), QStringLiteral("Sensitive data has been shadowed"));
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus ? focus->objectName() : QString(), QStringLiteral("Message"));
    EXPECT_EQ(key.count, 0);
    EXPECT_FALSE(edit(Control::O)->hasSelectedText());
}

// The contact list with the focus names an item (the first, framed and not
// selected), and the window's next push keeps that frame, so a reader speaks
// the entry and not only "list with 1 item"; nothing is selected by it.
TEST_F(AccessibilityTest, TheContactListWithTheFocusNamesAnEntry) {
    fe.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fe.window()));
    fs::create_directories(work.path() / "profiles");
    for (const char* name : {"alice.bddy", "bob.bddy"})
        std::ofstream(work.path() / "profiles" / name) << "0123456789ABCDEF";
    fe.refreshBuddyList();
    fe.pushToWidgets();
    auto* list = static_cast<QListWidget*>(fe.widget(Control::BuddyList));
    list->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listAccess, nullptr);
    QAccessibleInterface* entry = listAccess->focusChild();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name), QStringLiteral("alice.bddy"));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(fe.state().buddySelected, -1);
    fe.pushToWidgets();  // a later push keeps the frame
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("alice.bddy"));
}

namespace {

struct HeardText {
    QAccessible::Event type;
    QObject* object;
    int position, cursor;
    QString removed, inserted;
};

std::vector<HeardText>& heardTexts() {
    static std::vector<HeardText> heard;
    return heard;
}

void hear(QAccessibleEvent* e) {
    const auto type = e->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved &&
        type != QAccessible::TextUpdated)
        return;
    auto* cursor = static_cast<QAccessibleTextCursorEvent*>(e);
    HeardText h{type, e->object(), -1, cursor->cursorPosition(), {}, {}};
    if (type == QAccessible::TextInserted) {
        h.position = static_cast<QAccessibleTextInsertEvent*>(e)->changePosition();
        h.inserted = static_cast<QAccessibleTextInsertEvent*>(e)->textInserted();
    } else if (type == QAccessible::TextRemoved) {
        h.position = static_cast<QAccessibleTextRemoveEvent*>(e)->changePosition();
        h.removed = static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved();
    } else {
        const auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
        h.position = u->changePosition();
        h.removed = u->textRemoved();
        h.inserted = u->textInserted();
    }
    heardTexts().push_back(h);
}

/// The window's handler between Qt's events and a listener. Without an
/// accessibility bus Qt raises no events, so the test hands them over
/// itself, as Qt does: to the handler installed last.
class MaskedTextEventsTest : public testing::Test {
protected:
    MaskedTextEventsTest() : m_previous(QAccessible::installUpdateHandler(&hear)) {
        heardTexts().clear();
        masks.emplace();
        m_handler = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(m_handler);
        field.setText(QStringLiteral("Password10"));
    }
    ~MaskedTextEventsTest() override {
        masks.reset();
        QAccessible::installUpdateHandler(m_previous);
    }
    HeardText raise(QAccessibleEvent& e) {
        heardTexts().clear();
        m_handler(&e);
        EXPECT_EQ(heardTexts().size(), 1u);
        return heardTexts().empty() ? HeardText{} : heardTexts().back();
    }
    /// What the field shows for a text of n characters.
    QString shownFor(qsizetype n) {
        const QString text = field.text();
        field.setText(QString(n, u'x'));
        const QString shown = field.displayText();
        field.setText(text);
        return shown;
    }

    QLineEdit field;
    std::optional<tessarn::gui::MaskedTextEvents> masks;

private:
    QAccessible::UpdateHandler m_previous, m_handler;
};

}  // namespace

TEST_F(MaskedTextEventsTest, AMaskedFieldsEventsCarryItsMaskAlone) {
    for (auto mode : {QLineEdit::Password, QLineEdit::PasswordEchoOnEdit}) {
        field.setEchoMode(mode);
        QAccessibleTextInsertEvent typed(&field, 2, QStringLiteral("XYZ9"));
        typed.setCursorPosition(6);
        const HeardText insert = raise(typed);
        EXPECT_EQ(insert.type, QAccessible::TextInserted);
        EXPECT_EQ(insert.object, &field);
        EXPECT_EQ(insert.inserted, shownFor(4));
        EXPECT_EQ(insert.position, 2);
        EXPECT_EQ(insert.cursor, 6);
        QAccessibleTextRemoveEvent deleted(&field, 5, QStringLiteral("9"));
        EXPECT_EQ(raise(deleted).removed, shownFor(1));
        QAccessibleTextUpdateEvent written(&field, 0, QStringLiteral("Password10"),
                                           QStringLiteral("1337"));
        const HeardText update = raise(written);
        EXPECT_EQ(update.removed, shownFor(10));
        EXPECT_EQ(update.inserted, shownFor(4));
        EXPECT_FALSE(update.inserted.contains(u'1'));
    }
    field.setEchoMode(QLineEdit::NoEcho);
    QAccessibleTextInsertEvent silent(&field, 0, QStringLiteral("XYZ9"));
    EXPECT_TRUE(raise(silent).inserted.isEmpty());
}

TEST_F(MaskedTextEventsTest, EverythingElsePassesAsItIs) {
    QAccessibleTextInsertEvent shownField(&field, 0, QStringLiteral("ab"));
    EXPECT_EQ(raise(shownField).inserted, QStringLiteral("ab"));
    QLabel label;
    QAccessibleTextUpdateEvent other(&label, 0, QStringLiteral("old"), QStringLiteral("new"));
    const HeardText heard = raise(other);
    EXPECT_EQ(heard.removed, QStringLiteral("old"));
    EXPECT_EQ(heard.inserted, QStringLiteral("new"));
    // Once the window's handler is gone, events reach the listener directly.
    masks.reset();
    QAccessible::UpdateHandler now = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(now);
    EXPECT_EQ(now, &hear);
}
