// PBKDF2-HMAC-SHA512: our core, constructed with each SHA-512 compression this
// processor runs in turn, against Crypto++'s and OpenSSL's generic PBKDF2 on the
// same inputs; the cost of one iteration against one compression; and a
// two-block key on threads against the same key in sequence. The ratios are
// printed after the runs; each is the best round of one against the best round
// of the other, which is what survives the noise of a shared machine, and the
// single-threaded ones are timed by the thread's processor time. Pin it
// to one core (taskset -c N) for the single-core figures.
#include "crypto/cores.h"
#include "crypto/detail/sha512_compress.h"
#include "crypto/pbkdf2core.h"

#include "best_reporter.h"
#include "figures.h"

#include <benchmark/benchmark.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tc = tessarn::crypto;
using tc::detail::Pbkdf2Threading;
using tc::detail::Sha512Variant;

namespace {

const std::string kPassword = "correct horse battery staple";
const std::string kSalt = "0123456789ABCDEF0123456789ABCDEF";

const std::uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// The variants this processor runs, fastest last.
std::vector<Sha512Variant> variantsHere() {
    std::vector<Sha512Variant> v;
    for (const Sha512Variant variant : tc::detail::kSha512Variants)
        if (tc::detail::sha512Variants().runs(variant)) v.push_back(variant);
    return v;
}

std::string nameOf(Sha512Variant v) {
    return tc::detail::sha512Variants().runnable(v).name;
}

void ours(benchmark::State& state, Sha512Variant variant) {
    const tc::Pbkdf2Core core(variant, Pbkdf2Threading::Sequential);
    std::uint8_t out[64];
    for (auto _ : state) {
        core.derive(tc::Digest::SHA512, bytes(kPassword), kPassword.size(), bytes(kSalt),
                    kSalt.size(), state.range(0), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
}

void cryptoPp(benchmark::State& state) {
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA512> kdf;
    std::uint8_t out[64];
    for (auto _ : state) {
        kdf.DeriveKey(out, sizeof out, 0, bytes(kPassword), kPassword.size(), bytes(kSalt),
                      kSalt.size(), static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(out);
    }
}

void openSsl(benchmark::State& state) {
    std::uint8_t out[64];
    for (auto _ : state) {
        if (!PKCS5_PBKDF2_HMAC(kPassword.data(), static_cast<int>(kPassword.size()), bytes(kSalt),
                               static_cast<int>(kSalt.size()), static_cast<int>(state.range(0)),
                               EVP_sha512(), sizeof out, out))
            state.SkipWithError("PKCS5_PBKDF2_HMAC failed");
        benchmark::DoNotOptimize(out);
    }
}

void sha512Compression(benchmark::State& state) {
    alignas(16) CryptoPP::word64 digest[16] = {};
    alignas(16) CryptoPP::word64 block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 0x8000000000000000ull};
    CryptoPP::SHA512::InitState(digest);
    for (auto _ : state) {
        CryptoPP::SHA512::Transform(digest, block);
        benchmark::DoNotOptimize(digest);
    }
}

// A 1024-bit key: two independent SHA-512 blocks.
void key1024(benchmark::State& state, Pbkdf2Threading policy) {
    const tc::Pbkdf2Core core(policy);
    std::uint8_t out[128];
    for (auto _ : state) {
        core.derive(tc::Digest::SHA512, bytes(kPassword), kPassword.size(), bytes(kSalt),
                    kSalt.size(), state.range(0), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
}

void ourSha512Compression(benchmark::State& state, Sha512Variant variant) {
    const auto compress = tc::detail::sha512Variants().runnable(variant).compress;
    alignas(16) CryptoPP::word64 digest[16] = {};
    alignas(16) CryptoPP::word64 block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 0x8000000000000000ull};
    CryptoPP::SHA512::InitState(digest);
    for (auto _ : state) {
        compress(digest, block, digest);
        benchmark::DoNotOptimize(digest);
    }
}

// PBKDF2 at 10^6 iterations against OpenSSL's, by the compression it runs:
// the vector variants at their limit, the portable one no slower than OpenSSL.
double openSslTarget(Sha512Variant variant) {
    switch (variant) {
        case Sha512Variant::Avx512:
            return 0.60;
        case Sha512Variant::Avx2:
            return 0.70;
        case Sha512Variant::Portable:
            break;
    }
    return 1.0;
}

// bench_pbkdf2_shifted is this benchmark in a second link layout.
#ifdef TESSARN_LINK_LAYOUT
constexpr const char* kLinkLayout = TESSARN_LINK_LAYOUT;
#else
constexpr const char* kLinkLayout = "as built";
#endif

void printRatio(const std::string& what, double ratio, double target) {
    std::printf("  %-60s %6.3f  (target <= %.2f: %s)\n", what.c_str(), ratio, target,
                ratio <= target ? "met" : "MISSED");
    tessarn::bench::figure(what, ratio, tessarn::bench::Target::atMost(target));
}

void printBand(const std::string& what, double ratio, double low, double high) {
    std::printf("  %-60s %6.3f  (target %.2f to %.2f: %s)\n", what.c_str(), ratio, low, high,
                ratio >= low && ratio <= high ? "met" : "MISSED");
    tessarn::bench::figure(what, ratio, tessarn::bench::Target::between(low, high));
}

void printFigure(const std::string& what, double ratio) {
    std::printf("  %-60s %6.3f\n", what.c_str(), ratio);
    tessarn::bench::figure(what, ratio, tessarn::bench::Target::none());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::int64_t kLong = 1000000, kShort = 10000, kThreaded = 50000;
    // Rounds of every benchmark in turn rather than repetitions in a row, so that a
    // noisy spell of the shared machine does not fall on one contender only; the
    // short ones run in several small samples per round, and the best sample counts.
    // Nine rounds: spells of noise on a shared machine can last seconds, and with
    // five the best long run of one contender was now and then still a disturbed one.
    constexpr int kRounds = 9, kSamples = 5;
    // A sample of compressions as long as a sample of the short PBKDF2 (three runs
    // of 10000 iterations): the best of equally long samples is equally likely to
    // have missed the other processes of a shared machine.
    constexpr benchmark::IterationCount kCompressionsPerSample = 6 * kShort;
    const std::vector<Sha512Variant> variants = variantsHere();
    const Sha512Variant fastest = tc::detail::sha512Variants().fastest().variant;
    auto timed = [](benchmark::internal::Benchmark* b, benchmark::IterationCount n) {
        b->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    // OpenSSL runs right after the variant in use (the fastest, last), so that the
    // ratio the target is about compares two runs the machine's noise is most
    // likely to have treated alike.
    auto pbkdf2 = [&](std::int64_t c, benchmark::IterationCount n) {
        timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/cryptopp", cryptoPp)->Arg(c), n);
        for (const Sha512Variant v : variants)
            timed(benchmark::RegisterBenchmark(("Pbkdf2Sha512/" + nameOf(v)).c_str(), ours, v)
                      ->Arg(c),
                  n);
        timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/openssl", openSsl)->Arg(c), n);
    };
    for (int round = 0; round < kRounds; ++round) {
        for (int sample = 0; sample < kSamples; ++sample) {
            pbkdf2(kShort, 3);
            benchmark::RegisterBenchmark("Sha512Compression/cryptopp", sha512Compression)
                ->Iterations(kCompressionsPerSample)
                ->UseRealTime();
            for (const Sha512Variant v : variants)
                benchmark::RegisterBenchmark(("Sha512Compression/" + nameOf(v)).c_str(),
                                             ourSha512Compression, v)
                    ->Iterations(kCompressionsPerSample)
                    ->UseRealTime();
            timed(benchmark::RegisterBenchmark("Key1024/sequential", key1024,
                                               Pbkdf2Threading::Sequential)
                      ->Arg(kThreaded),
                  1);
            timed(benchmark::RegisterBenchmark("Key1024/threaded", key1024,
                                               Pbkdf2Threading::Automatic)
                      ->Arg(kThreaded),
                  1);
        }
        pbkdf2(kLong, 1);
    }

    tessarn::bench::takeFiguresOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Everything but the two-block keys runs on one thread.
    BestTimeReporter reporter(BestTimeReporter::Key::FunctionAndArgs,
                              {"Pbkdf2Sha512/", "Sha512Compression/"});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto best = [&](const std::string& name, std::int64_t c) {
        return reporter.best(name + "/" + std::to_string(c));
    };
    const unsigned cores = tc::usableCores();
    std::printf(
        "\nRatios (best of %d interleaved rounds each; %u usable cores of %u; the core's "
        "SHA-512 compression in use here: %s; link layout: %s):\n",
        kRounds, cores, std::thread::hardware_concurrency(), nameOf(fastest).c_str(),
        kLinkLayout);
    for (const Sha512Variant v : variants) {
        const std::string ours = "Pbkdf2Sha512/" + nameOf(v);
        const bool inUse = v == fastest;
        for (std::int64_t c : {kLong, kShort}) {
            const std::string at = " at " + std::to_string(c) + " iterations";
            const double toOpenSsl = best(ours, c) / best("Pbkdf2Sha512/openssl", c);
            // Every variant is held to a target, forced where the processor has a
            // faster one: a user's processor may run any of them.
            const std::string what =
                (inUse ? "core (" + nameOf(v) + ")" : nameOf(v)) + " / OpenSSL" + at;
            if (c == kLong)
                printRatio(what, toOpenSsl, openSslTarget(v));
            else
                printFigure(what, toOpenSsl);
            if (inUse)
                printRatio("core (" + nameOf(v) + ") / Crypto++" + at,
                           best(ours, c) / best("Pbkdf2Sha512/cryptopp", c), 0.45);
        }
        // The same loop runs at both counts; the least disturbed of them counts.
        const double iteration = std::min(best(ours, kLong) / kLong, best(ours, kShort) / kShort);
        const double compression = reporter.best("Sha512Compression/" + nameOf(v));
        const std::string what = "one iteration / one compression (" + nameOf(v) + ")";
        if (inUse)
            printRatio(what, iteration / compression, 2.05);
        else
            printFigure(what, iteration / compression);
        std::printf("  (%s: one iteration %.1f ns, one compression %.1f ns)\n", nameOf(v).c_str(),
                    iteration * 1e9, compression * 1e9);
    }
    const double iteration = std::min(best("Pbkdf2Sha512/" + nameOf(fastest), kLong) / kLong,
                                      best("Pbkdf2Sha512/" + nameOf(fastest), kShort) / kShort);
    const double compression = reporter.best("Sha512Compression/cryptopp");
    printRatio("one iteration / one Crypto++ SHA-512 compression", iteration / compression, 2.15);
    const double threaded =
        best("Key1024/threaded", kThreaded) / best("Key1024/sequential", kThreaded);
    if (cores >= 2)
        printRatio("threaded 1024-bit key / sequential (2+ usable cores)", threaded, 0.6);
    else
        printBand("threaded 1024-bit key / sequential (one usable core)", threaded, 0.95, 1.05);
    std::printf("  (SHA-512 compression of Crypto++ %.1f ns)\n", compression * 1e9);
    return 0;
}
