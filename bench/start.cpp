// Start to mapped: the time from starting a window program to the X server
// mapping its window, for the Tessarn window against a trivial Qt 6 window (a
// QWidget with a label, so that it too loads a font and lays out text), which
// this program builds itself when run with
// --trivial-window. Both are started the same way, as a fresh child process
// with a home folder of their own, and seen from outside: this process
// watches the root window for the map of a window whose _NET_WM_PID is the
// child's. Rounds alternate which of the two starts first, and the ratio is
// the median over the rounds' pairs. Run it on an X server (xvfb-run -a).
#include "figures.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tessarn::bench::figure;
using tessarn::bench::Target;

constexpr double kTarget = 1.3;
constexpr int kTimeoutMs = 30000;

int trivialWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("trivial"));
    QLabel label(QStringLiteral("A trivial window"), &window);
    label.move(10, 10);
    window.show();
    return QApplication::exec();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// A field of /proc/PID/status in KiB, or -1.
long statusKib(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// The X connection that sees every top-level window being mapped.
class MapWatch {
public:
    MapWatch() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection)) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr);
        if (atom) m_pidAtom = atom->atom;
        std::free(atom);
        xcb_flush(m_connection);
    }
    ~MapWatch() { xcb_disconnect(m_connection); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    bool usable() const { return !xcb_connection_has_error(m_connection) && m_pidAtom; }

    /// Waits for a window of process pid to be mapped; false after the timeout.
    bool waitForMap(pid_t pid) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool ours = isMapOf(event, pid);
                std::free(event);
                if (ours) return true;
            }
            pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (::poll(&p, 1, 100) < 0 || xcb_connection_has_error(m_connection)) return false;
        }
        return false;
    }

private:
    bool isMapOf(const xcb_generic_event_t* event, pid_t pid) const {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        return !map->override_redirect && pidOf(map->window) == pid;
    }

    pid_t pidOf(xcb_window_t window) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

struct Start {
    double ms = 0;
    long rssKib = 0;
};

// One start of a program with a fresh home folder, until its window is mapped.
std::optional<Start> startOnce(MapWatch& watch, std::vector<std::string> args) {
    char pattern[] = "/tmp/tessarn-bench-start-XXXXXX";
    if (!::mkdtemp(pattern)) return std::nullopt;
    const fs::path home = pattern;
    fs::create_directories(home / "data");
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all);
    std::vector<std::string> env = {
        "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
        "XDG_DATA_HOME=" + (home / "data").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "QT_QPA_PLATFORM=xcb"};
    for (char** e = environ; *e; ++e) {
        const std::string kept = *e;
        if (kept.rfind("DISPLAY=", 0) == 0 || kept.rfind("PATH=", 0) == 0 ||
            kept.rfind("XAUTHORITY=", 0) == 0 || kept.rfind("LANG=", 0) == 0)
            env.push_back(kept);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    const auto started = Clock::now();
    pid_t pid = 0;
    std::optional<Start> result;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0) {
        if (watch.waitForMap(pid))
            result =
                Start{std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
                      statusKib(pid, "VmRSS:")};
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}

int measure(const std::string& self, int rounds) {
    MapWatch watch;
    if (!watch.usable()) {
        std::fprintf(stderr, "bench_start: needs an X server (run it under xvfb-run -a)\n");
        return 2;
    }
    const std::vector<std::string> trivial = {self, "--trivial-window"};
    const std::vector<std::string> window = {TESSARN_WINDOW};
    // One start of each first, so that both find the libraries in the page cache.
    if (!startOnce(watch, trivial) || !startOnce(watch, window)) {
        std::fprintf(stderr, "bench_start: a window was not mapped\n");
        return 1;
    }
    std::vector<double> trivialMs, windowMs, ratios, rssRatios;
    long trivialRss = 0, windowRss = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool trivialFirst = round % 2 == 0;
        const auto first = startOnce(watch, trivialFirst ? trivial : window);
        const auto second = startOnce(watch, trivialFirst ? window : trivial);
        if (!first || !second) {
            std::fprintf(stderr, "bench_start: a window was not mapped\n");
            return 1;
        }
        const Start& t = trivialFirst ? *first : *second;
        const Start& w = trivialFirst ? *second : *first;
        trivialMs.push_back(t.ms);
        windowMs.push_back(w.ms);
        ratios.push_back(w.ms / t.ms);
        rssRatios.push_back(static_cast<double>(w.rssKib) / static_cast<double>(t.rssKib));
        trivialRss = t.rssKib;
        windowRss = w.rssKib;
    }
    const double ratio = median(ratios);
    std::printf(
        "Start to mapped under X (%d rounds, medians): trivial Qt 6 window %.1f ms, "
        "Tessarn window %.1f ms\n",
        rounds, median(trivialMs), median(windowMs));
    std::printf(
        "  Tessarn window / trivial Qt 6 window, start to mapped %6.3f  (target <= %.2f: %s)\n",
        ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    std::printf(
        "  resident when mapped: trivial %.1f MiB, Tessarn %.1f MiB (last round); ratio %.2f\n",
        static_cast<double>(trivialRss) / 1024.0, static_cast<double>(windowRss) / 1024.0,
        median(rssRatios));
    figure("Tessarn window / trivial Qt 6 window, start to mapped", ratio, Target::atMost(kTarget));
    figure("Tessarn window / trivial Qt 6 window, resident size when mapped", median(rssRatios),
           Target::none(), "", 2);
    figure("trivial Qt 6 window, start to mapped", median(trivialMs), Target::none(), " ms", 1);
    figure("Tessarn window, start to mapped", median(windowMs), Target::none(), " ms", 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--trivial-window") == 0) return trivialWindow(argc, argv);
    tessarn::bench::takeFiguresOption(argc, argv);
    int rounds = 15;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--figures]\n", argv[0]);
            return 2;
        }
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot find this program (/proc/self/exe)\n", argv[0]);
        return 1;
    }
    return measure(self.string(), rounds);
}
