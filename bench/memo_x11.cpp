// A 100 KB message encrypted with real X input: the window with its handlers,
// driven by xdotool (pointer and keys) and xclip (another X client owns the
// clipboard that is pasted from), as a user at a display drives it. It
// prints the longest gap of a 1 ms heartbeat on the GUI thread and the
// longest gap between two repaints of the window while the work runs. Then a
// 10 MB message and its cipher text are selected whole, emptied and brought
// back by undo, around an Encrypt and a Decrypt, each held to 100 ms of the
// GUI thread. Last, it pastes age armor and decrypts it, then encrypts with
// the age box checked.
//
//   xvfb-run -a build/bench/bench_memo_x11      (needs xdotool and xclip)
//   TESSARN_SCREENSHOT=FILE.png also pictures the window after the age armor.
#include "age/age.h"
#include "figures.h"
#include "gui/memo_view.h"
#include "gui/qt_frontend.h"
#include "heartbeat.h"
#include "window_logic/tessarn.h"
#include "window_logic/unit1.h"
#include "window_logic/window_state.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using tessarn::app::Control;
using tessarn::gui::MemoView;
using tessarn::gui::QtFrontEnd;

namespace {

/// Runs a helper program while the event loop goes on; true when it exited 0.
bool runTool(const QString& program, const QStringList& args) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(program, args);
    if (!process.waitForStarted(5000)) return false;
    if (process.state() != QProcess::NotRunning) loop.exec();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool xdotool(const QStringList& args) {
    return runTool(QStringLiteral("xdotool"), args);
}

bool clickOn(QWidget* w, QPoint at = {-1, -1}) {
    const QPoint p = w->mapToGlobal(at.x() < 0 ? w->rect().center() : at);
    // No --sync: it waits for a motion, and there is none when the pointer
    // is already there (a second press of the same button).
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("click"),
                    QStringLiteral("1")});
}

bool keys(const QString& combo) {
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), combo});
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}

QString prose(qsizetype chars) {
    std::mt19937 rng(100);
    QString s;
    while (s.size() < chars) {
        const int len = 1 + static_cast<int>(rng() % 9);
        for (int i = 0; i < len; ++i) s.append(QChar(u'a' + static_cast<char16_t>(rng() % 26)));
        s.append(u' ');
    }
    s.truncate(chars);
    return s;
}

/// Paints of any widget of the window, and the longest pause between two.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* window) : m_window(window) { m_clock.start(); }
    void arm() {
        m_paints = 0;
        m_longestMs = 0;
        m_last = m_clock.nsecsElapsed();
        m_armed = true;
    }
    void disarm() {
        m_armed = false;
        m_longestMs =
            std::max(m_longestMs, static_cast<double>(m_clock.nsecsElapsed() - m_last) / 1e6);
    }
    int paints() const { return m_paints; }
    double longestMs() const { return m_longestMs; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (m_armed && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == m_window) {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestMs = std::max(m_longestMs, static_cast<double>(now - m_last) / 1e6);
            m_last = now;
            ++m_paints;
        }
        return false;
    }

private:
    QWidget* m_window;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    int m_paints = 0;
    double m_longestMs = 0;
    bool m_armed = false;
};

int fail(const char* what) {
    std::fprintf(stderr, "failed: %s\n", what);
    return 1;
}

/// A keystroke on the memo, timed by the heartbeat: the longest gap from the
/// key to `done`.
double keyGap(Heartbeat& heartbeat, const QString& combo, const std::function<bool()>& done) {
    heartbeat.clearLongest();
    if (!keys(combo) || !waitFor(done, 60000)) return -1;
    QTest::qWait(50);  // the repaint that follows
    return heartbeat.longestGapMs();
}

/// A 10 MB message and its cipher text, each selected whole, emptied and
/// brought back by undo, and encrypted and decrypted, against 100 ms.
bool bigMessage(QtFrontEnd& fe, MemoView* memo, Heartbeat& heartbeat,
                const std::function<bool(Control, const char*, tessarn::bench::Target)>& press) {
    const tessarn::bench::Target target = tessarn::bench::Target::atMost(100);
    const QString message = prose(10 * 1024 * 1024);
    const std::u16string units(reinterpret_cast<const char16_t*>(message.utf16()),
                               static_cast<std::size_t>(message.size()));
    fe.state()[Control::Message].text = tessarn::app::Text(units);
    fe.pushToWidgets();
    if (memo->toPlainText() != message) return fail("the 10 MB message shown") == 0;
    const auto wholeAndBack = [&](const char* what) {
        const QString shown = memo->toPlainText();
        const double all = keyGap(heartbeat, QStringLiteral("ctrl+a"),
                                  [&] { return memo->selectedText().size() == shown.size(); });
        const double emptied = keyGap(heartbeat, QStringLiteral("ctrl+shift+Delete"),
                                      [&] { return memo->toPlainText().isEmpty(); });
        const double undone = keyGap(heartbeat, QStringLiteral("ctrl+z"),
                                     [&] { return memo->toPlainText() == shown; });
        if (all < 0 || emptied < 0 || undone < 0) return false;
        std::printf(
            "%s: select-all %.1f ms, emptying %.1f ms, its undo %.1f ms (longest GUI-thread "
            "gaps)\n",
            what, all, emptied, undone);
        tessarn::bench::figure(std::string("select-all of ") + what + ", longest GUI-thread gap",
                               all, target, " ms", 1);
        tessarn::bench::figure(std::string("emptying of ") + what + ", longest GUI-thread gap",
                               emptied, target, " ms", 1);
        tessarn::bench::figure(
            std::string("undo of ") + what + "'s emptying, longest GUI-thread gap", undone, target,
            " ms", 1);
        return true;
    };
    if (!clickOn(memo)) return fail("clicking the memo") == 0;
    if (!wholeAndBack("a 10 MB message")) return fail("the 10 MB message's keys") == 0;
    if (!press(Control::Cipher, "Encrypt of a 10 MB message", target))
        return fail("Encrypt of 10 MB") == 0;
    const QString cipher = memo->toPlainText();
    if (!clickOn(memo) || !wholeAndBack("its cipher text"))
        return fail("the cipher text's keys") == 0;
    if (!press(Control::Plain, "Decrypt of its cipher text", target))
        return fail("Decrypt of 10 MB") == 0;
    if (memo->toPlainText() != message) return fail("the 10 MB message back") == 0;
    std::printf("the 10 MB message is back exactly from %lld characters\n",
                static_cast<long long>(cipher.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    tessarn::bench::takeFiguresOption(argc, argv);
    QApplication app(argc, argv);
    tessarn::app::Unit1 unit;
    QtFrontEnd fe(tessarn::app::initialWindowState(
        {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}));
    tessarn::app::TTessarn handlers(fe, unit);
    QStringList boxes;
    fe.setMessagePresenter([&](const tessarn::gui::BoxMessage& box) { boxes << box.text; });
    fe.showCentred();
    if (!QTest::qWaitForWindowExposed(fe.window())) return fail("window shown");
    auto* memo = static_cast<MemoView*>(fe.widget(Control::Message));

    // Keys at PIM 2, AES: every press and keystroke goes through the X server.
    if (!clickOn(fe.widget(Control::Default), {8, 10})) return fail("xdotool");
    if (!clickOn(fe.widget(Control::Iter)) || !keys(QStringLiteral("ctrl+a")) ||
        !keys(QStringLiteral("2")))
        return fail("typing the PIM");
    if (!clickOn(fe.widget(Control::Calc))) return fail("Initialize Keys");
    QTest::qWait(50);
    if (!waitFor([&] { return !fe.busy(); }, 60000)) return fail("Initialize Keys ended");
    if (!clickOn(fe.widget(Control::Algo1), {8, 9})) return fail("AES");

    // Another X client owns the clipboard with the 100 KB message.
    const QString message = prose(100'000);
    QTemporaryFile file;
    if (!file.open()) return fail("temporary file");
    file.write(message.toLatin1());
    file.close();
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
                 QStringLiteral("-loops"), QStringLiteral("1"), file.fileName()});
    if (!owner.waitForStarted(5000)) return fail("xclip");
    QTest::qWait(300);

    Heartbeat heartbeat;
    PaintWatch paints(fe.window());
    app.installEventFilter(&paints);

    if (!clickOn(memo) || !keys(QStringLiteral("ctrl+a")) || !keys(QStringLiteral("ctrl+v")))
        return fail("pasting");
    if (!waitFor([&] { return memo->toPlainText() == message; }, 20000))
        return fail("the pasted message");
    const double pasteGap = heartbeat.longestGapMs();

    std::printf("platform %s, real X input by xdotool, clipboard owned by xclip\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("pasted %lld characters; longest GUI-thread gap %.1f ms\n",
                static_cast<long long>(message.size()), pasteGap);
    tessarn::bench::figure(
        "paste of a 100 KB message from another X client, longest GUI-thread gap", pasteGap,
        tessarn::bench::Target::none(), " ms", 1);

    // Encrypt twice (the second press works on the first one's hex text),
    // then Decrypt twice back to the message.
    const auto press = [&](Control button, const char* name,
                           tessarn::bench::Target target = tessarn::bench::Target::none()) -> bool {
        const QString before = memo->toPlainText();
        heartbeat.clearLongest();
        QElapsedTimer work;
        work.start();
        paints.arm();
        if (!clickOn(fe.widget(button))) return false;
        if (!waitFor([&] { return !fe.busy() && memo->toPlainText() != before; }, 300000))
            return false;
        paints.disarm();
        const double workMs = static_cast<double>(work.nsecsElapsed()) / 1e6;
        std::printf(
            "%s: %lld -> %lld characters in %.0f ms; %d repaints meanwhile, longest pause "
            "between two %.1f ms; longest GUI-thread gap %.1f ms\n",
            name, static_cast<long long>(before.size()),
            static_cast<long long>(memo->toPlainText().size()), workMs, paints.paints(),
            paints.longestMs(), heartbeat.longestGapMs());
        std::fflush(stdout);
        tessarn::bench::figure(std::string(name) + ", longest GUI-thread gap",
                               heartbeat.longestGapMs(), target, " ms", 1);
        return boxes.isEmpty();
    };
    if (!press(Control::Cipher, "Encrypt")) return fail("the first Encrypt");
    const QString cipher = memo->toPlainText();
    // Three AES layers, each padding to whole blocks and doubling into hex.
    qsizetype expected = message.size();
    for (int layer = 0; layer < 3; ++layer) expected = 2 * (expected / 16 + 1) * 16;
    if (cipher.size() != expected) return fail("the cipher text's length");

    // The result can be read to its end and copied whole.
    heartbeat.clearLongest();
    if (!clickOn(memo) || !keys(QStringLiteral("ctrl+End")) || !keys(QStringLiteral("ctrl+a")) ||
        !keys(QStringLiteral("ctrl+c")))
        return fail("copying");
    QTest::qWait(100);
    if (QApplication::clipboard()->text() != cipher) return fail("the copied cipher text");
    std::printf(
        "scrolled to the end, selected all and copied %lld characters exactly; longest "
        "GUI-thread gap %.1f ms\n",
        static_cast<long long>(cipher.size()), heartbeat.longestGapMs());

    if (!press(Control::Cipher, "Encrypt again")) return fail("the second Encrypt");
    if (!press(Control::Plain, "Decrypt")) return fail("the first Decrypt");
    if (memo->toPlainText() != cipher) return fail("the first Decrypt's text");
    if (!press(Control::Plain, "Decrypt again")) return fail("the second Decrypt");
    if (memo->toPlainText() != message) return fail("the message back");
    std::printf("the message is back exactly\n");
    if (!bigMessage(fe, memo, heartbeat, press)) return 1;

    // The age format: armor made for the window's key is pasted from another
    // X client's clipboard and decrypted with AES still checked; then the age
    // box is clicked and Encrypt makes armor that Decrypt opens again.
    const std::string key = fe.state()[Control::O].text.empty()
                                ? std::string()
                                : tessarn::crypto::utf16ToUtf8(fe.state()[Control::O].text);
    const std::string note =
        "Meet at noon by the gate. Gr\xC3\xBC\xC3\x9F"
        "e\n";
    QTemporaryFile armorFile;
    if (!armorFile.open()) return fail("temporary file");
    const std::string armor = tessarn::age::encryptToArmor(
        reinterpret_cast<const std::uint8_t*>(note.data()), note.size(), key);
    armorFile.write(armor.data(), static_cast<qint64>(armor.size()));
    armorFile.close();
    QProcess armorOwner;
    armorOwner.start(
        QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"),
         QStringLiteral("-loops"), QStringLiteral("1"), armorFile.fileName()});
    if (!armorOwner.waitForStarted(5000)) return fail("xclip");
    QTest::qWait(300);
    if (!clickOn(memo) || !keys(QStringLiteral("ctrl+a")) || !keys(QStringLiteral("ctrl+v")))
        return fail("pasting the armor");
    if (!waitFor([&] { return memo->toPlainText().startsWith(QStringLiteral("-----BEGIN AGE")); },
                 20000))
        return fail("the pasted armor");
    if (!press(Control::Plain, "Decrypt of age armor")) return fail("the armor's Decrypt");
    if (memo->toPlainText() != QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())))
        return fail("the armor's message");
    std::printf("the armor's message is back exactly\n");
    if (!clickOn(fe.widget(Control::AgeFormat), {8, 9})) return fail("the age box");
    if (!waitFor([&] { return fe.checked(Control::AgeFormat); }, 5000)) return fail("the age box");
    // TESSARN_SCREENSHOT=FILE: the window as it stands now, the armor's
    // message shown and the box checked.
    const QString picture = qEnvironmentVariable("TESSARN_SCREENSHOT");
    if (!picture.isEmpty() && !fe.window()->grab().save(picture, "PNG"))
        return fail("the screenshot");
    if (!press(Control::Cipher, "Encrypt to age armor")) return fail("Encrypt to armor");
    if (!memo->toPlainText().startsWith(QStringLiteral("-----BEGIN AGE ENCRYPTED FILE-----\n")))
        return fail("the armor");
    if (!press(Control::Plain, "Decrypt of the armor")) return fail("Decrypt of the armor");
    if (memo->toPlainText() != QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size())))
        return fail("the message back from the armor");
    std::printf("the age box: Encrypt made armor, Decrypt gave the message back exactly\n");
    heartbeat.stop();
    fe.stopWork();
    return 0;
}
