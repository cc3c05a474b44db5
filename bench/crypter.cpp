// One press of Encrypt with Algo7 (AES -> Blowfish -> Twofish) on a 1 KiB and
// a 1 MiB message, against the three key derivations of the press alone. The
// share printed at the end is the part of a press spent outside the
// derivations: the cipher layers, the hex text and the text conversions.
#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "crypto/pbkdf2core.h"
#include "figures.h"
#include "press_window.h"
#include "support/headless.h"
#include "window_logic/tessarn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace app = tessarn::app;
namespace tc = tessarn::crypto;
using tc::Text;

namespace {

constexpr int kRepetitions = 5;

// Per message size, over all repetitions: each press and the run of its
// derivations alone next to it.
struct Pairs {
    std::vector<double> press, kdf;
};
std::map<std::int64_t, Pairs> g_pairs;

Text messageOf(std::size_t size) {
    const Text line = u"The quick brown fox jumps over the lazy dog. Gr\u00fc\u00dfe!\r\n";
    Text text;
    while (text.size() < size) text += line;
    text.resize(size);
    return text;
}

struct Derivations : tessarn::bench::PressKeyInputs {
    // The derivations of Algo7's three layers on the same inputs as the press.
    void run() const {
        auto aes = tc::pbkdf2Hmac(tc::Digest::SHA512, o, salt, 10000, 48);
        auto blowfish = tc::pbkdf2Hmac(tc::Digest::SHA512, subKey, salt, 10000, 24);
        auto twofish = tc::pbkdf2Hmac(tc::Digest::SHA384, subKey, salt, 10000, 48);
        benchmark::DoNotOptimize(aes.data());
        benchmark::DoNotOptimize(blowfish.data());
        benchmark::DoNotOptimize(twofish.data());
    }

    /// True when the instances hold what these derivations give, i.e. the
    /// figures compare a press with its own derivations.
    bool matches(const tessarn::core::Components& c) const {
        auto joined = [](const tc::TipcCipher& cipher) {
            tc::Bytes b = cipher.Key();
            b.insert(b.end(), cipher.IV().begin(), cipher.IV().end());
            return b;
        };
        return joined(c.AES) == tc::pbkdf2Hmac(tc::Digest::SHA512, o, salt, 10000, 48) &&
               joined(c.Blowfish) == tc::pbkdf2Hmac(tc::Digest::SHA512, subKey, salt, 10000, 24) &&
               joined(c.Twofish) == tc::pbkdf2Hmac(tc::Digest::SHA384, subKey, salt, 10000, 48);
    }
};

double secondsOf(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each iteration times the three derivations alone (outside the benchmark's
// clock) next to a press, alternately before and after it, so that the two of
// a pair see the same load on the machine.
void press(benchmark::State& state) {
    tessarn::bench::PressWindow w;
    const Derivations kdf;
    const Text message = messageOf(static_cast<std::size_t>(state.range(0)));
    Pairs& pairs = g_pairs[state.range(0)];
    auto timeDerivations = [&] {
        const auto start = std::chrono::steady_clock::now();
        kdf.run();
        pairs.kdf.push_back(secondsOf(std::chrono::steady_clock::now() - start));
    };
    bool before = true;
    for (auto _ : state) {
        state.PauseTiming();
        w.fe.state()[app::Control::Message].text = message;
        if (before) timeDerivations();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        w.press(app::Control::Cipher);
        pairs.press.push_back(secondsOf(std::chrono::steady_clock::now() - start));
        state.PauseTiming();
        if (!before) timeDerivations();
        before = !before;
        state.ResumeTiming();
    }
    if (!kdf.matches(w.tessarn.components()))
        state.SkipWithError("instances hold other keys than measured");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.counters["cipher_hex_digits"] =
        static_cast<double>(w.fe.state()[app::Control::Message].text.size());
}

double median(std::vector<double> v) {
    if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void derivations(benchmark::State& state) {
    const Derivations kdf;
    for (auto _ : state) kdf.run();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Derivations/Algo7", derivations)
        ->Iterations(30)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Press/Algo7/1KiB", press)
        ->Arg(1024)
        ->Iterations(40)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Press/Algo7/1MiB", press)
        ->Arg(1024 * 1024)
        ->Iterations(4)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    tessarn::bench::takeFiguresOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A press contains its three derivations; the share is the part of the
    // press that they do not explain, as the median over the pairs, which is
    // what survives the noise of a shared machine.
    std::printf(
        "\nShare of a press outside its three derivations (median over pairs of a press "
        "and a run of its derivations alone; %u hardware threads):\n",
        std::thread::hardware_concurrency());
    for (const auto& [size, pairs] : g_pairs) {
        std::vector<double> shares;
        for (std::size_t i = 0; i < pairs.press.size() && i < pairs.kdf.size(); ++i)
            shares.push_back(1.0 - pairs.kdf[i] / pairs.press[i]);
        const double share = median(shares);
        const bool small = size == 1024;
        std::printf("  %-6s %4zu pairs  press %8.2f ms  derivations %6.2f ms  outside %6.2f %%",
                    small ? "1 KiB" : "1 MiB", shares.size(), median(pairs.press) * 1e3,
                    median(pairs.kdf) * 1e3, share * 100.0);
        if (small) std::printf("  (target <= 5 %%: %s)", share <= 0.05 ? "met" : "MISSED");
        std::printf("\n");
        tessarn::bench::figure(
            std::string("Algo7 press of ") + (small ? "1 KiB" : "1 MiB") +
                ", share outside its three key derivations",
            share * 100.0,
            small ? tessarn::bench::Target::atMost(5) : tessarn::bench::Target::none(), " %", 2);
    }
    return 0;
}
