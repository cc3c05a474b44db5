// "Initialize Keys" against the PBKDF2 work it contains: a Paranoia run derives
// two salts of PIM iterations and a final key of 33 x PIM iterations of
// PBKDF2-HMAC-SHA-512, one block each, so 35 x PIM iterations, and runs the
// two in-loop passes (PIM keyed hashes, PIM digests with their replacements)
// beside them; the ratio shows what the pipeline costs beyond its PBKDF2
// iterations. Pin it to one core (taskset -c N): with more, the two salts are
// derived side by side and the ratio drops below what one core shows.
#include "core/convert.h"
#include "core/pim_calibration.h"
#include "core/pim_estimate.h"
#include "crypto/cores.h"
#include "crypto/pbkdf2core.h"
#include "figures.h"
#include "support/headless.h"
#include "window_logic/keys.h"
#include "window_logic/tessarn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using namespace tessarn;
using Clock = std::chrono::steady_clock;

namespace {

// Per PIM: the run and its PBKDF2 iterations alone, timed in pairs one right
// after the other, so that load from elsewhere on a shared machine falls on
// both sides of a pair; the median pair is reported.
constexpr double kIterationsPerPim = 35;  // PIM + PIM + 33 x PIM
constexpr double kTarget = 1.08;

struct Pair {
    double run, pbkdf;
};
std::map<int, std::vector<Pair>> g_pairs;

void runParanoia(int pim) {
    app::HeadlessFrontEnd fe(app::initialWindowState({u"x", u"y", u"z"}));
    app::Unit1 unit;
    app::TTessarn form(fe, unit);
    fe.userClick(app::Control::Default);
    fe.userType(app::Control::I, u"correct horse battery");
    fe.userType(app::Control::K, u"a passphrase of some length");
    fe.setText(app::Control::Iter, core::IntToStr(pim));
    fe.userClick(app::Control::Calc);
    if (!fe.messages().empty()) std::abort();
}

// The three derivations of a Paranoia run, one after the other on one core.
void pbkdfAlone(int pim) {
    const crypto::Bytes pw(30, 'p'), salt(64, 's');
    crypto::pbkdf2Hmac(crypto::Digest::SHA512, pw, salt, pim, 32);
    crypto::pbkdf2Hmac(crypto::Digest::SHA512, pw, salt, pim, 32);
    crypto::pbkdf2Hmac(crypto::Digest::SHA512, crypto::Bytes(64, 'o'), crypto::Bytes(224, 's'),
                       33 * pim, 64);
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// On one usable core everything runs on this thread, and the process's
// processor time leaves out the spells other processes of a shared machine
// had the core; on more, the salts run side by side and only the wall clock
// tells what the user waits.
template <class F>
double wallSecondsOf(F f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

template <class F>
double secondsOf(F f) {
    if (crypto::usableCores() > 1) return wallSecondsOf(f);
    const double t0 = processSeconds();
    f();
    return processSeconds() - t0;
}

void BM_InitializeKeys(benchmark::State& state) {
    const int pim = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Alternate the order within pairs, so neither side always runs first.
        const bool runFirst = g_pairs[pim].size() % 2 == 0;
        double kdf = runFirst ? 0 : secondsOf([&] { pbkdfAlone(pim); });
        const double run = secondsOf([&] { runParanoia(pim); });
        if (runFirst) kdf = secondsOf([&] { pbkdfAlone(pim); });
        state.SetIterationTime(run);
        g_pairs[pim].push_back({run, kdf});
    }
}
// The two smaller PIMs in many short pairs: their medians are the steadiest
// figures on a shared machine (a median of a few short pairs moves with its
// noise); the largest shows the same ratio at a PIM users choose.
BENCHMARK(BM_InitializeKeys)
    ->Arg(2500)
    ->Arg(25000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK(BM_InitializeKeys)
    ->Arg(250000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The estimate beside the PIM against the run it estimates: calibrated on
// PBKDF2 alone (as before) and on one real run at the calibration PIM. The
// user waits wall-clock time, so the run is timed by the wall clock here.
struct EstimateRow {
    int pim;
    double run, fromPbkdf2, fromRun;
};
std::vector<EstimateRow> g_estimates;

void BM_PimEstimate(benchmark::State& state) {
    const int pim = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const core::PimTimeEstimate pbkdf2Only;
        const core::PimTimeEstimate measured = core::measurePimTimes();
        const double run = wallSecondsOf([&] { runParanoia(pim); });
        state.SetIterationTime(run);
        g_estimates.push_back({pim, run, pbkdf2Only.seconds(pim), measured.seconds(pim)});
    }
}
BENCHMARK(BM_PimEstimate)
    ->Arg(50000)
    ->Arg(250000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The estimate beside the PIM calibrates once when the window opens, on one
// real run of "Initialize Keys" at the calibration PIM (the PBKDF2 core
// alone has a budget of 25 ms); the window's start may spend at most 30 ms
// on either.
constexpr double kCalibrationLimit = 0.030;
std::map<std::string, std::vector<double>> g_calibrations;

void BM_PimTimeEstimateCalibration(benchmark::State& state) {
    const bool real = state.range(0) != 0;
    const std::string name = real ? "one real run at the calibration PIM" : "PBKDF2 core alone";
    for (auto _ : state) {
        const double took = secondsOf([&] {
            const core::PimTimeEstimate estimate =
                real ? core::measurePimTimes() : core::PimTimeEstimate();
            benchmark::DoNotOptimize(estimate.unitsPerSecond());
        });
        state.SetIterationTime(took);
        g_calibrations[name].push_back(took);
    }
}
BENCHMARK(BM_PimTimeEstimateCalibration)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    tessarn::bench::takeFiguresOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nInitialize Keys (Paranoia) against its PBKDF2 iterations alone (%u usable "
        "cores%s):\n",
        crypto::usableCores(), crypto::usableCores() > 1 ? "; the salts run side by side" : "");
    for (auto& [pim, pairs] : g_pairs) {
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return a.run / a.pbkdf < b.run / b.pbkdf; });
        const Pair& median = pairs[pairs.size() / 2];
        const double perIteration = median.pbkdf / (kIterationsPerPim * pim);
        const double ratio = median.run / median.pbkdf;
        std::printf(
            "  PIM %6d: run %.3f s, PBKDF2 alone %.3f s, ratio %.3f (target <= %.2f: %s); "
            "the run costs %.1f PBKDF2 iterations per PIM unit, of which %.0f are its own "
            "(median of %zu pairs)\n",
            pim, median.run, median.pbkdf, ratio, kTarget, ratio <= kTarget ? "met" : "MISSED",
            median.run / pim / perIteration, kIterationsPerPim, pairs.size());
        tessarn::bench::figure(
            "Initialize Keys (Paranoia) / its PBKDF2 iterations alone, PIM " + std::to_string(pim),
            ratio, tessarn::bench::Target::atMost(kTarget));
    }
    std::printf("\nThe PIM estimate against the run (estimate / run; 1.00 is exact):\n");
    for (const EstimateRow& r : g_estimates)
        std::printf(
            "  PIM %6d: run %.3f s; from PBKDF2 alone %.3f s (%.2f); "
            "from a real run at PIM %d %.3f s (%.2f)\n",
            r.pim, r.run, r.fromPbkdf2, r.fromPbkdf2 / r.run, core::kCalibrationPim, r.fromRun,
            r.fromRun / r.run);
    std::printf("\nPIM estimate calibration against its limit of %.0f ms at the window's start:\n",
                kCalibrationLimit * 1e3);
    for (auto& [name, times] : g_calibrations) {
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double worst = times.back();
        std::printf(
            "  %s: median %.1f ms (ratio %.2f), worst %.1f ms (ratio %.2f; target <= 1) "
            "of %zu runs\n",
            name.c_str(), median * 1e3, median / kCalibrationLimit, worst * 1e3,
            worst / kCalibrationLimit, times.size());
        tessarn::bench::figure("PIM estimate calibration (" + name + "), worst / its limit",
                               worst / kCalibrationLimit, tessarn::bench::Target::atMost(1));
    }
}
