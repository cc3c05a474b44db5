// "Initialize Keys" against the PBKDF2 work it contains: a Paranoia run costs
// about 37 x PIM iterations of PBKDF2-HMAC-SHA-512 plus the two in-loop passes;
// the ratio shows what the pipeline costs beyond its PBKDF2 iterations.
#include "keygen/keygen.h"
#include "app/tessarn.h"
#include "core/convert.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/pbkdf2core.h"
#include "support/headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

using namespace tessarn;
using Clock = std::chrono::steady_clock;

namespace {

// Per PIM: the run and its PBKDF2 iterations alone, timed in pairs one right
// after the other, so that load from elsewhere on a shared machine falls on
// both sides of a pair; the median pair is reported.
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

template <class F>
double secondsOf(F f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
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
BENCHMARK(BM_InitializeKeys)
    ->Arg(2500)
    ->Arg(250000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The estimate beside the PIM against the run it estimates: calibrated on
// PBKDF2 alone (as before) and on one real run at the calibration PIM.
struct EstimateRow {
    int pim;
    double run, fromPbkdf2, fromRun;
};
std::vector<EstimateRow> g_estimates;

void BM_PimEstimate(benchmark::State& state) {
    const int pim = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const core::PimTimeEstimate pbkdf2Only;
        const core::PimTimeEstimate measured = keygen::measurePimTimes();
        const double run = secondsOf([&] { runParanoia(pim); });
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nInitialize Keys (Paranoia) against its PBKDF2 iterations alone (sequential, one "
        "core):\n");
    for (auto& [pim, pairs] : g_pairs) {
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return a.run / a.pbkdf < b.run / b.pbkdf; });
        const Pair& median = pairs[pairs.size() / 2];
        const double perIteration = median.pbkdf / (37.0 * pim);
        std::printf(
            "  PIM %6d: run %.3f s, PBKDF2 alone %.3f s, ratio %.3f (target <= 1.1); "
            "%.1f PBKDF2 iterations per PIM unit (median of %zu pairs)\n",
            pim, median.run, median.pbkdf, median.run / median.pbkdf,
            median.run / pim / perIteration, pairs.size());
    }
    std::printf("\nThe PIM estimate against the run (estimate / run; 1.00 is exact):\n");
    for (const EstimateRow& r : g_estimates)
        std::printf(
            "  PIM %6d: run %.3f s; from PBKDF2 alone %.3f s (%.2f); "
            "from a real run at PIM %d %.3f s (%.2f)\n",
            r.pim, r.run, r.fromPbkdf2, r.fromPbkdf2 / r.run, keygen::kCalibrationPim, r.fromRun,
            r.fromRun / r.run);
}
