// The window as a native Wayland client of a headless weston (see
// run_under_wayland.sh): it starts and shows, what other programs
// (wl-clipboard) read of its secrets from the clipboard and the primary
// selection, and keys typed through the compositor reaching its fields.
#include "../window_fixture.h"
#include "gui/clipboard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

using namespace window_test;

namespace {

struct Finished {
    bool ok = false;  // exited with 0
    QString out, err;
};

/// Runs a program while the event loop goes on (the window may own what it
/// asks for) and gives up after the timeout.
Finished runWhileServing(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                         int timeoutMs = 10000) {
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, args);
    if (!process.waitForStarted(5000)) return {};
    if (process.state() != QProcess::NotRunning) loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

/// What another client reads with wl-paste (empty when there is nothing).
QString pasted(const QStringList& args = {}) {
    const Finished r = runWhileServing(QStringLiteral("wl-paste"),
                                       QStringList{QStringLiteral("--no-newline")} + args);
    return r.ok ? r.out : QString();
}

/// The formats another client is offered; empty when nothing is copied,
/// none when wl-paste itself failed.
std::optional<QStringList> offeredTypes() {
    const Finished r =
        runWhileServing(QStringLiteral("wl-paste"), {QStringLiteral("--list-types")});
    if (r.ok) return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (r.err.contains(QStringLiteral("Nothing is copied"))) return QStringList();
    return std::nullopt;
}

/// Another client copies a text.
void othersCopy(const QString& text) {
    ASSERT_TRUE(runWhileServing(QStringLiteral("wl-copy"), {text}).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasted() == text; }, 5000));
}

/// Keys typed through the compositor (the test seat's FIFO), for the
/// surface with the keyboard focus.
void typeThroughCompositor(const std::string& keys) {
    const char* fifo = std::getenv("TESSARN_TEST_SEAT_KEYS");
    ASSERT_TRUE(fifo && *fifo);
    const int fd = ::open(fifo, O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ::close(fd);
}

class WaylandTest : public WindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("wayland"))
            GTEST_SKIP() << "needs a Wayland compositor (run_under_wayland.sh)";
        // The compositor gives the window the keyboard once it has mapped it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == fe.window()->windowHandle(); }, 5000));
    }
};

}  // namespace

TEST_F(WaylandTest, TheWindowStartsNativelyAndShows) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    EXPECT_TRUE(fe.window()->isVisible());
    // The program itself, as the desktop starts it: on Wayland, not through
    // XWayland (there is no X server here), up and pictured.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("TESSARN_SCREENSHOT"), dir.filePath(QStringLiteral("window.png")));
    env.remove(QStringLiteral("DISPLAY"));
    const Finished run = runWhileServing(QStringLiteral(TESSARN_WINDOW), {}, env, 20000);
    EXPECT_TRUE(run.ok);
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("window.png"))).size(), 0);
}

TEST_F(WaylandTest, KeysTypedThroughTheCompositorReachTheFields) {
    QLineEdit* name = edit(Control::BuddyNameEdit);
    name->setFocus();
    name->selectAll();
    typeThroughCompositor("carol42");
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() == QStringLiteral("carol42"); }, 5000))
        << name->text().toStdString();
    // The record takes it as it takes a user's typing.
    EXPECT_EQ(fe.state()[Control::BuddyNameEdit].text, u"carol42");
    MemoView* memo = memoView();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    typeThroughCompositor("hello\nworld");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return memo->toPlainText() == QStringLiteral("hello\nworld"); }, 5000))
        << memo->toPlainText().toStdString();
}

// A compositor without the primary selection (weston has none) leaves
// nothing to reach; where it has one, a secret field's selection is taken
// back before another client can read it.
TEST_F(WaylandTest, SelectingInASecretFieldNeverReachesThePrimarySelection) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        std::cout << "note: this compositor offers no primary selection\n";
    initializeKeys(QStringLiteral("2"));
    for (Control c : {Control::I, Control::K, Control::X1, Control::Iter, Control::O,
                      Control::BddyLstPw, Control::Pin}) {
        QLineEdit* field = edit(c);
        const QString secret = field->text();
        ASSERT_FALSE(secret.isEmpty());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(field->selectedText(), secret);
        QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(8, field->height() / 2));
        EXPECT_NE(pasted({QStringLiteral("--primary")}), secret)
            << field->objectName().toStdString();
        EXPECT_NE(QGuiApplication::clipboard()->text(QClipboard::Selection), secret);
    }
}

TEST_F(WaylandTest, CopyKeyIsMarkedSecretAndClearedAfterTheDelay) {
    initializeKeys(QStringLiteral("2"));
    const QString key = shown(Control::O);
    fe.setClipboardClearDelay(1500);
    fe.copyKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasted() == key; }, 5000));
    const QString mark = QString::fromLatin1(tessarn::gui::kPasswordManagerHint);
    const auto copied = offeredTypes();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->contains(mark)) << copied->join(u' ').toStdString();
    EXPECT_TRUE(copied->contains(QStringLiteral("text/plain")));
    EXPECT_EQ(
        pasted({QStringLiteral("--type"), QString::fromLatin1(tessarn::gui::kPasswordManagerHint)}),
        QStringLiteral("secret"));
    // Cleared: nothing copied, or only the mark (weston keeps the first
    // format of a clipboard its owner let go of), no text.
    std::optional<QStringList> left;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            left = offeredTypes();
            return left && !left->contains(QStringLiteral("text/plain"));
        },
        5000));
    EXPECT_TRUE(left->isEmpty() || *left == QStringList{mark}) << left->join(u' ').toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

// What Wayland leaves to the owner: once another client has copied, the
// window's clear leaves that client's text alone (and could not take it).
TEST_F(WaylandTest, TheKeysClearLeavesAnotherClientsCopyAlone) {
    initializeKeys(QStringLiteral("2"));
    fe.setClipboardClearDelay(400);
    fe.copyKey();
    othersCopy(QStringLiteral("someone else's words"));
    QTest::qWait(800);
    EXPECT_EQ(pasted(), QStringLiteral("someone else's words"));
}
