// How long big messages block the window's GUI thread. The real window is
// built and the memo is driven as the window and a user drive it: the record's
// text is pushed, the window locks and unlocks, the user scrolls to the end,
// selects all and copies, pastes the text into an emptied memo and types a
// character at either end. Every step runs from the event loop, beside a 1 ms
// heartbeat timer; what is measured is the longest step (with the repaint it
// causes) and the longest gap between heartbeats, against the target for the
// text's size. What counts here is one worst case, not a mean over many
// iterations, so this is a plain program rather than a Google Benchmark.
//
//   bench_memo [--quick] [--steps]
// runs offscreen, or on X under xvfb-run with QT_QPA_PLATFORM=xcb; --quick
// leaves out the 16 M character texts, --steps prints every step's time.
#include "figures.h"
#include "gui/memo_view.h"
#include "gui/qt_frontend.h"
#include "heartbeat.h"
#include "window_logic/window_state.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using tessarn::app::Control;
using tessarn::app::Text;
using tessarn::gui::MemoView;
using tessarn::gui::QtFrontEnd;

namespace {

struct Case {
    std::string name;
    QString widgetText;  // lines joined by LF, as the memo holds them
    double targetMs;
};

QString hexLine(qsizetype chars, std::mt19937& rng) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString s(chars, Qt::Uninitialized);
    for (QChar& c : s) c = QChar(digits[rng() & 15]);
    return s;
}

QString shortLines(qsizetype chars) {
    QString s;
    s.reserve(chars);
    while (s.size() < chars) s.append(QStringLiteral("line 7\n"));
    s.truncate(chars);
    return s;
}

QString prose(qsizetype chars, std::mt19937& rng) {
    QString s;
    s.reserve(chars + 16);
    int lineWords = 0;
    while (s.size() < chars) {
        const int len = 1 + static_cast<int>(rng() % 9);
        for (int i = 0; i < len; ++i) s.append(QChar(u'a' + static_cast<char16_t>(rng() % 26)));
        s.append(++lineWords % 12 == 0 ? u'\n' : u' ');
    }
    s.truncate(chars);
    return s;
}

// Arabic words in lines of 12: the editor shapes and orders every line.
QString arabicProse(qsizetype chars, std::mt19937& rng) {
    QString s;
    s.reserve(chars + 16);
    int lineWords = 0;
    while (s.size() < chars) {
        const int len = 2 + static_cast<int>(rng() % 7);
        for (int i = 0; i < len; ++i) s.append(QChar(static_cast<char16_t>(0x0627 + rng() % 36)));
        s.append(++lineWords % 12 == 0 ? u'\n' : u' ');
    }
    s.truncate(chars);
    return s;
}

Text toRecord(const QString& widgetText) {
    QString s = widgetText;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(w, &release);
}

/// Runs named steps one by one from the event loop and times each of them,
/// with the repaint it causes, beside a 1 ms heartbeat.
class StepRunner {
public:
    explicit StepRunner(bool verbose) : m_verbose(verbose) {}

    struct Result {
        std::string longestStep;
        double longestStepMs = 0;
        double longestGapMs = 0;
        bool ok = true;
    };

    void add(std::string name, std::function<bool()> step) {
        m_steps.push_back({std::move(name), std::move(step)});
    }

    Result run(QWidget* window) {
        Result result;
        Heartbeat heartbeat;
        for (auto& [name, step] : m_steps) {
            QTest::qWait(20);  // idle: the heartbeat settles
            heartbeat.resync();
            QElapsedTimer stepClock;
            stepClock.start();
            const bool ok = step();
            window->repaint();  // what the step changed reaches the screen
            QCoreApplication::processEvents();
            const double ms = static_cast<double>(stepClock.nsecsElapsed()) / 1e6;
            if (m_verbose) std::printf("    %-18s %9.1f ms\n", name.c_str(), ms);
            if (!ok) {
                std::printf("  step '%s' gave a wrong text\n", name.c_str());
                result.ok = false;
            }
            if (ms > result.longestStepMs) {
                result.longestStepMs = ms;
                result.longestStep = name;
            }
        }
        QTest::qWait(20);
        result.longestGapMs = heartbeat.longestGapMs();
        return result;
    }

private:
    std::vector<std::pair<std::string, std::function<bool()>>> m_steps;
    bool m_verbose;
};

bool runCase(QtFrontEnd& fe, const Case& c, bool verbose) {
    auto* memo = static_cast<MemoView*>(fe.widget(Control::Message));
    QWidget* client = fe.widget(Control::MessageCrypterGroupBox)->parentWidget();
    QClipboard* clipboard = QApplication::clipboard();
    const Text record = toRecord(c.widgetText);
    const QString& expected = c.widgetText;

    StepRunner steps(verbose);
    const char* mode = "";
    steps.add("push", [&] {
        fe.state()[Control::Message].text = record;
        fe.pushToWidgets();
        mode = memo->mode() == MemoView::Mode::Editor ? "editor" : "grid";
        return memo->toPlainText() == expected;
    });
    steps.add("lock", [&] {
        client->setEnabled(false);
        memo->setReadOnly(true);
        return true;
    });
    steps.add("unlock", [&] {
        memo->setReadOnly(false);
        client->setEnabled(true);
        memo->setFocus();
        return true;
    });
    steps.add("scroll to end", [&] {
        key(memo, Qt::Key_End, Qt::ControlModifier);
        // The end is in view: the grid's last rows, or the editor's last line.
        const QRect end = memo->rectAt(memo->toPlainText().size());
        return memo->cursorPosition() == memo->toPlainText().size() &&
               memo->viewport()->rect().contains(end.center()) &&
               (memo->mode() == MemoView::Mode::Editor ||
                memo->verticalScrollBar()->value() == memo->verticalScrollBar()->maximum());
    });
    steps.add("select all, copy", [&] {
        key(memo, Qt::Key_A, Qt::ControlModifier);
        key(memo, Qt::Key_C, Qt::ControlModifier);
        return clipboard->text() == expected;
    });
    steps.add("empty", [&] {
        fe.state()[Control::Message].text.clear();
        fe.pushToWidgets();
        return memo->toPlainText().isEmpty();
    });
    steps.add("paste", [&] {
        key(memo, Qt::Key_V, Qt::ControlModifier);
        return memo->toPlainText() == expected;
    });
    // The record takes what the user changed before the next user event.
    steps.add("record takes it", [&] {
        fe.commitPendingEdits();
        return fe.state()[Control::Message].text == record;
    });
    steps.add("type at the end", [&] {
        key(memo, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        return memo->toPlainText().size() == expected.size() + 1;
    });
    steps.add("type at the start", [&] {
        key(memo, Qt::Key_Home, Qt::ControlModifier);
        key(memo, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
        return memo->toPlainText().startsWith(u'y');
    });
    steps.add("record takes it", [&] {
        fe.commitPendingEdits();
        return fe.state()[Control::Message].text.size() == record.size() + 2;
    });
    steps.add("paste over all", [&] {
        key(memo, Qt::Key_A, Qt::ControlModifier);
        key(memo, Qt::Key_V, Qt::ControlModifier);
        return memo->toPlainText() == expected;
    });
    steps.add("undo the paste", [&] {
        key(memo, Qt::Key_Z, Qt::ControlModifier);
        return memo->toPlainText().size() == expected.size() + 2;
    });
    steps.add("lock again", [&] {
        client->setEnabled(false);
        return true;
    });
    steps.add("unlock again", [&] {
        client->setEnabled(true);
        return true;
    });

    const StepRunner::Result r = steps.run(fe.window());
    const double worst = std::max(r.longestStepMs, r.longestGapMs);
    std::printf("%-14s %10lld %-6s  %-18s %9.1f %9.1f %8.0f %7.2f  %s\n", c.name.c_str(),
                static_cast<long long>(c.widgetText.size()), mode, r.longestStep.c_str(),
                r.longestStepMs, r.longestGapMs, c.targetMs, worst / c.targetMs,
                r.ok ? (worst <= c.targetMs ? "ok" : "OVER") : "WRONG TEXT");
    tessarn::bench::figure("memo, " + c.name + " (" + mode + "), longest block of the GUI thread",
                           worst, tessarn::bench::Target::atMost(c.targetMs), " ms", 0);
    std::fflush(stdout);
    return r.ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    tessarn::bench::takeFiguresOption(argc, argv);
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const bool verbose = app.arguments().contains(QStringLiteral("--steps"));

    QtFrontEnd fe(tessarn::app::initialWindowState(
        {u"Password10", u"SampleAPassphrase19", u"BuddyListSamplePassword"}));
    fe.showCentred();
    if (!QTest::qWaitForWindowExposed(fe.window())) {
        std::fprintf(stderr, "the window was not shown\n");
        return 2;
    }
    std::mt19937 rng(12);
    // The editor's mode at its limits (memo_view.h), then the grid's texts.
    std::vector<Case> cases = {
        {"hex 10 K", hexLine(10'000, rng), 100},          {"prose 500 K", prose(500'000, rng), 100},
        {"arabic 500 K", arabicProse(500'000, rng), 100}, {"lines 50 K", shortLines(50'000), 100},
        {"hex 12 K", hexLine(12'000, rng), 100},          {"hex 100 K", hexLine(100'000, rng), 100},
        {"hex 1 M", hexLine(1'000'000, rng), 100},        {"prose 1 M", prose(1'000'000, rng), 100},
        {"lines 1 M", shortLines(1'000'000), 100},
    };
    // Shaped on the grid, row by visible row (its own generator, so that the
    // other texts stay the same).
    std::mt19937 arabicRng(13);
    cases.push_back({"arabic 1 M", arabicProse(1'000'000, arabicRng), 100});
    if (!quick) {
        cases.push_back({"hex 16 M", hexLine(16'000'000, rng), 1000});
        cases.push_back({"prose 16 M", prose(16'000'000, rng), 1000});
        cases.push_back({"lines 16 M", shortLines(16'000'000), 1000});
    }

    std::printf("platform %s; the longest block of the GUI thread per text\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-14s %10s %-6s  %-18s %9s %9s %8s %7s\n", "text", "chars", "mode", "longest step",
                "step ms", "gap ms", "target", "ratio");
    bool ok = true;
    for (const Case& c : cases) ok = runCase(fe, c, verbose) && ok;
    return ok ? 0 : 1;
}
