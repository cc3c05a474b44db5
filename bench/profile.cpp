// Opening a buddy profile at PIN 1111 and 9999, against the PBKDF2 work of
// that opening alone: the two profile keys, the three derivations of
// "Initialize Keys" at the profile PIM 3333 and the nine layer derivations,
// each run through the same PBKDF2 entry point on inputs of the same lengths.
// The ratio is printed after the runs, best repetition against best.
#include "core/profile.h"
#include "core/components.h"
#include "core/convert.h"
#include "crypto/codepage.h"
#include "crypto/pbkdf2core.h"
#include "window_logic/window_state.h"

#include "best_reporter.h"
#include "figures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tc = tessarn::crypto;
namespace ta = tessarn::app;
using ta::Control;

namespace {

constexpr int kRepetitions = 5;
const ta::SampleTexts kSamples{u"bench password", u"bench shared passphrase",
                               u"bench buddy-list password"};

// A profile sealed at the PIN, ready to be opened again and again by the
// sealing's own opening (the one the window's load and the command line run).
struct SealedProfile {
    explicit SealedProfile(std::int32_t pin)
        : lock{kSamples.buddyListPassword, tessarn::core::IntToStr(pin)},
          sealed(tessarn::core::sealProfile(components, kRecord, lock)) {}
    const tessarn::core::ProfileRecord kRecord{kSamples.password, kSamples.passphrase, u"1337",
                                               u"0"};
    tessarn::core::Components components;
    tessarn::core::ProfileLock lock;
    tc::Bytes sealed;
};

void openProfile(benchmark::State& state) {
    SealedProfile profile(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        const tessarn::core::ProfileRecord opened =
            tessarn::core::openProfile(profile.components, profile.sealed, profile.lock);
        if (!(opened == profile.kRecord)) state.SkipWithError("profile did not open");
    }
}

tc::Bytes text(std::size_t length, char fill) {
    return tc::Bytes(length, static_cast<unsigned char>(fill));
}

void derive(tc::Digest digest, const tc::Bytes& password, const tc::Bytes& salt,
            std::int64_t iterations, std::size_t bytes) {
    const tc::Bytes key = tc::pbkdf2Hmac(digest, password, salt, iterations, bytes);
    benchmark::DoNotOptimize(key.data());
}

// The derivations of one opening, with inputs of the lengths the window uses.
void pbkdf2Alone(benchmark::State& state) {
    const auto pin = static_cast<std::int32_t>(state.range(0));
    const std::int64_t profileIterations = tessarn::core::profileIterations(pin);
    const tc::Bytes buddyListPassword = tc::textToBytes(kSamples.buddyListPassword);
    const tc::Bytes profileSalt = tc::textToBytes(tessarn::core::profileSalt(pin));
    constexpr std::int64_t kPim = 3333;
    const tc::Bytes keyPlusPim = text(128 + 4, 'A'), passphrasePlusPim = text(256 + 4, 'B');
    const tc::Bytes preHash = text(64, 'C'), runningKey = text(64, 'D'),
                    finalSalt = text(64 + 96 + 64, 'E');
    const tc::Bytes key = text(128, 'F'), subKey = text(64, '1'), layerSalt = text(128, '2');
    for (auto _ : state) {
        // Profile keys: 512 bits from the buddy-list password, 1024 from the first key.
        derive(tc::Digest::SHA512, buddyListPassword, profileSalt, profileIterations, 64);
        derive(tc::Digest::SHA512, text(128, '3'), profileSalt, profileIterations, 128);
        // "Initialize Keys" under Paranoia: two 256-bit salts, the 512-bit final key.
        derive(tc::Digest::SHA512, keyPlusPim, preHash, kPim, 32);
        derive(tc::Digest::SHA512, passphrasePlusPim, preHash, kPim, 32);
        derive(tc::Digest::SHA512, runningKey, finalSalt, 33 * kPim, 64);
        // The nine layers: Algo6 (CAST, AES, Blowfish), then Algo7 twice (AES, Blowfish, Twofish).
        derive(tc::Digest::SHA512, subKey, layerSalt, 10000, 24);  // Blowfish
        derive(tc::Digest::SHA512, subKey, layerSalt, 10000, 48);  // AES
        derive(tc::Digest::RIPEMD160, key, layerSalt, 10000, 24);  // CAST
        for (int pass = 0; pass < 2; ++pass) {
            derive(tc::Digest::SHA384, subKey, layerSalt, 10000, 48);  // Twofish
            derive(tc::Digest::SHA512, subKey, layerSalt, 10000, 24);  // Blowfish
            derive(tc::Digest::SHA512, key, layerSalt, 10000, 48);     // AES
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::int64_t kPins[] = {1111, 9999};
    auto iterationsFor = [](std::int64_t pin) { return pin >= 5000 ? 1 : 3; };
    for (std::int64_t pin : kPins) {
        benchmark::RegisterBenchmark("Profile/open", openProfile)
            ->Arg(pin)
            ->Iterations(iterationsFor(pin))
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("Profile/pbkdf2_alone", pbkdf2Alone)
            ->Arg(pin)
            ->Iterations(iterationsFor(pin))
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    // Repetitions of the two are interleaved, so that a burst of load on a
    // shared machine falls on both rather than on one.
    tessarn::bench::takeFiguresOption(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto name = [&](const char* base, std::int64_t pin) {
        return std::string(base) + "/" + std::to_string(pin) +
               "/iterations:" + std::to_string(iterationsFor(pin)) +
               "/repeats:" + std::to_string(kRepetitions) + "/real_time";
    };
    std::printf("\nOpening a profile as a multiple of its PBKDF2 work alone:\n");
    for (std::int64_t pin : kPins) {
        const double ratio = reporter.best(name("Profile/open", pin)) /
                             reporter.best(name("Profile/pbkdf2_alone", pin));
        std::printf("  PIN %-5lld %6.3f  (target <= 1.10: %s)\n", static_cast<long long>(pin),
                    ratio, ratio <= 1.10 ? "met" : "MISSED");
        tessarn::bench::figure(
            "opening a profile / its PBKDF2 work alone, PIN " + std::to_string(pin), ratio,
            tessarn::bench::Target::atMost(1.10));
    }
    return 0;
}
