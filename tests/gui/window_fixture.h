// The window under test: real widgets on the offscreen platform, driven as a
// user drives them, with the message boxes recorded instead of shown.
#pragma once

#include "gui/handoff.h"
#include "gui/memo_view.h"
#include "gui/qt_frontend.h"
#include "qstring_printer.h"
#include "window_logic/tessarn.h"
#include "window_logic/unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

namespace window_test {

// How much longer than in a plain build a handler may take before a test
// calls it hung: ThreadSanitizer makes the derivations and wipe passes many
// times slower.
#ifdef TESSARN_THREAD_SANITIZER
inline constexpr int kSlowdown = 10;
#else
inline constexpr int kSlowdown = 1;
#endif

using tessarn::app::Control;
using tessarn::gui::MemoView;
using tessarn::gui::QtFrontEnd;
namespace fs = std::filesystem;

const QString kTooShort = QStringLiteral(
    "Warning:\nPassword AND Passphrase must be atleast 10 characters long.\n"
    "Please choose a longer password.\nSTOPPING PROCESS NOW");
const QString kStarting = QStringLiteral("Starting Calculations. Please wait until finished");

/// A fresh working folder with an empty private "profiles" folder, removed afterwards.
class TempWorkDir {
public:
    TempWorkDir() {
        std::random_device rd;
        m_path = fs::temp_directory_path() / ("tessarn-gui-" + std::to_string(rd()));
        fs::create_directories(m_path / "profiles");
        fs::permissions(m_path / "profiles", fs::perms::owner_all);
    }
    ~TempWorkDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

class WindowTest : public testing::Test {
protected:
    WindowTest()
        : fe(tessarn::app::initialWindowState(
                 {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}),
             work.path()),
          tessarn(fe, unit) {
        fe.setMessagePresenter([this](const tessarn::gui::BoxMessage& box) {
            messages << box.text;
            boxes.push_back(box);
            if (onBox) onBox(box);
        });
        fe.showCentred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fe.window()));
    }
    ~WindowTest() override { fe.stopWork(); }

    template <class W>
    W* get(Control c) {
        auto* w = qobject_cast<W*>(fe.widget(c));
        EXPECT_NE(w, nullptr);
        return w;
    }
    QLineEdit* edit(Control c) { return get<QLineEdit>(c); }
    MemoView* memoView() {
        auto* m = dynamic_cast<MemoView*>(fe.widget(Control::Message));
        EXPECT_NE(m, nullptr);
        return m;
    }
    QString shown(Control c) {
        if (auto* e = qobject_cast<QLineEdit*>(fe.widget(c))) return e->text();
        if (auto* l = qobject_cast<QLabel*>(fe.widget(c))) return l->text();
        if (auto* m = dynamic_cast<MemoView*>(fe.widget(c))) return m->toPlainText();
        return {};
    }
    bool isChecked(Control c) { return get<QAbstractButton>(c)->isChecked(); }

    /// Replaces a field's text the way a user does: select all, then type.
    void retype(Control c, const QString& text) {
        QWidget* w = fe.widget(c);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, text);
    }
    void click(Control c) {
        QWidget* w = fe.widget(c);
        // Radio buttons and check boxes take clicks on their indicator and caption.
        const bool indicator = qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
        const QPoint at = indicator ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }
    void clickItem(const QString& text, bool twice) {
        auto* list = get<QListWidget>(Control::BuddyList);
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QPoint at = list->visualItemRect(found.front()).center();
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        else
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void waitIdle(int ms = 20000) {
        ASSERT_TRUE(fe.waitUntilIdle(ms * kSlowdown)) << "handler did not end";
    }
    /// Until the calibration of the estimate beside the PIM has ended.
    void waitForPimEstimate() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return fe.pimEstimateKnown(); }, 20000 * kSlowdown))
            << "the calibration did not end";
    }

    /// Paranoia, the given PIM, "Initialize Keys", and back when it has ended.
    void initializeKeys(const QString& pim) {
        click(Control::Default);
        retype(Control::Iter, pim);
        click(Control::Calc);
        waitIdle();
    }
    QStringList itemsShown() {
        QStringList items;
        auto* list = get<QListWidget>(Control::BuddyList);
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }

    TempWorkDir work;
    tessarn::app::Unit1 unit;
    QtFrontEnd fe;
    tessarn::app::TTessarn tessarn;
    QStringList messages;
    std::vector<tessarn::gui::BoxMessage> boxes;
    std::function<void(const tessarn::gui::BoxMessage&)> onBox;
};

/// One key press that types the given text (QTest only knows ASCII keys).
inline void typeText(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

inline bool isUpperHex(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

}  // namespace window_test
