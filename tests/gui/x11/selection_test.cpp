// The X primary selection and the window's secrets, on a real X server: what
// another program (xclip) reads from PRIMARY after the user selects text in a
// field, and after the copied key's time runs out.
#include "../window_fixture.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace window_test;

namespace {

/// Runs xclip while the event loop goes on (the window may be the owner it
/// asks); its output, or nothing when it failed or there was no selection.
QString xclip(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A setting xclip stays behind as the owner; its output is not ours to wait for.
    if (!input.isEmpty()) process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("xclip"), args);
    if (!process.waitForStarted(5000)) return {};
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString primaryAsOthersSeeIt() {
    return xclip({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
}

/// Another program takes PRIMARY with this text.
void othersSelect(const QString& text) {
    xclip({QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("primary")},
          text.toUtf8());
    if (!QTest::qWaitFor([&] { return primaryAsOthersSeeIt() == text; }, 5000))
        ADD_FAILURE() << "xclip did not take the primary selection";
}

class PrimarySelectionTest : public WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (run_under_x.sh)";
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "needs xclip (scripts/setup installs it)";
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    }
};

}  // namespace

TEST_F(PrimarySelectionTest, SelectingInASecretFieldNeverReachesIt) {
    initializeKeys(QStringLiteral("2"));
    for (Control c : {Control::I, Control::K, Control::X1, Control::X6, Control::Iter, Control::O,
                      Control::BddyLstPw, Control::Pin}) {
        QLineEdit* field = edit(c);
        const QString secret = field->text();
        ASSERT_FALSE(secret.isEmpty());
        // By the keyboard, a double click and a drag over the whole text.
        othersSelect(QStringLiteral("before"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(field->selectedText(), secret);
        QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(8, field->height() / 2));
        QTest::mousePress(field, Qt::LeftButton, Qt::NoModifier, QPoint(2, field->height() / 2));
        QTest::mouseMove(field, QPoint(field->width() - 2, field->height() / 2));
        QTest::mouseRelease(field, Qt::LeftButton, Qt::NoModifier,
                            QPoint(field->width() - 2, field->height() / 2));
        const QString seen = primaryAsOthersSeeIt();
        // Taken back at once: empty, or still the other program's.
        EXPECT_TRUE(seen.isEmpty() || seen == QStringLiteral("before"))
            << field->objectName().toStdString() << " gave away " << seen.toStdString();
        EXPECT_NE(QGuiApplication::clipboard()->text(QClipboard::Selection), secret);
    }
}

TEST_F(PrimarySelectionTest, OtherFieldsStillSelectToPrimary) {
    QLineEdit* name = edit(Control::BuddyNameEdit);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(primaryAsOthersSeeIt(), QStringLiteral("Add BuddyName"));
}

TEST_F(PrimarySelectionTest, TheKeysClearAlsoEmptiesAPrimaryHoldingIt) {
    initializeKeys(QStringLiteral("2"));
    const QString key = shown(Control::O);
    fe.setClipboardClearDelay(400);
    fe.copyKey();
    // Pasted into a terminal and selected there: another program holds it.
    othersSelect(key);
    ASSERT_EQ(primaryAsOthersSeeIt(), key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return primaryAsOthersSeeIt() != key; }, 5000));
    EXPECT_TRUE(primaryAsOthersSeeIt().isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(PrimarySelectionTest, TheKeysClearLeavesAnotherSelectionAlone) {
    initializeKeys(QStringLiteral("2"));
    fe.setClipboardClearDelay(200);
    fe.copyKey();
    othersSelect(QStringLiteral("someone else's words"));
    QTest::qWait(500);
    EXPECT_EQ(primaryAsOthersSeeIt(), QStringLiteral("someone else's words"));
}
