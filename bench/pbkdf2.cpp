// PBKDF2-HMAC-SHA512: our core against Crypto++'s and OpenSSL's generic
// PBKDF2 on the same inputs, the cost of one iteration against one SHA-512
// compression, and a two-block key on threads against the same key in
// sequence. The ratios are printed after the runs; each is the best round of
// one against the best round of the other, which is what survives the noise
// of a shared machine.
#include "crypto/detail/pbkdf2core_threading.h"
#include "crypto/detail/sha512_compress.h"
#include "crypto/pbkdf2core.h"

#include "best_reporter.h"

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

namespace tc = tessarn::crypto;
using tc::detail::Pbkdf2Threading;

namespace {

const std::string kPassword = "correct horse battery staple";
const std::string kSalt = "0123456789ABCDEF0123456789ABCDEF";

const std::uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

void ours(benchmark::State& state) {
    const auto previous = tc::detail::setPbkdf2Threading(Pbkdf2Threading::Sequential);
    std::uint8_t out[64];
    for (auto _ : state) {
        tc::pbkdf2Hmac(tc::Digest::SHA512, bytes(kPassword), kPassword.size(), bytes(kSalt),
                       kSalt.size(), state.range(0), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    tc::detail::setPbkdf2Threading(previous);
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
    const auto previous = tc::detail::setPbkdf2Threading(policy);
    std::uint8_t out[128];
    for (auto _ : state) {
        tc::pbkdf2Hmac(tc::Digest::SHA512, bytes(kPassword), kPassword.size(), bytes(kSalt),
                       kSalt.size(), state.range(0), out, sizeof out);
        benchmark::DoNotOptimize(out);
    }
    tc::detail::setPbkdf2Threading(previous);
}

void ourSha512Compression(benchmark::State& state) {
    const auto transform = tc::detail::sha512Transform();
    alignas(16) CryptoPP::word64 digest[16] = {};
    alignas(16) CryptoPP::word64 block[16] = {1, 2, 3, 4, 5, 6, 7, 8, 0x8000000000000000ull};
    CryptoPP::SHA512::InitState(digest);
    for (auto _ : state) {
        transform(digest, block);
        benchmark::DoNotOptimize(digest);
    }
}

void printRatio(const std::string& what, double ratio, double target) {
    std::printf("  %-58s %6.3f  (target <= %.2f: %s)\n", what.c_str(), ratio, target,
                ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::int64_t kLong = 1000000, kShort = 10000, kThreaded = 50000;
    // Rounds of every benchmark in turn rather than repetitions in a row, so that a
    // noisy spell of the shared machine does not fall on one contender only; the
    // short ones run in several small samples per round, and the best sample counts.
    constexpr int kRounds = 6, kSamples = 6;
    auto timed = [](benchmark::internal::Benchmark* b, benchmark::IterationCount n) {
        b->Iterations(n)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    for (int round = 0; round < kRounds; ++round) {
        for (int sample = 0; sample < kSamples; ++sample) {
            timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/ours", ours)->Arg(kShort), 3);
            timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/cryptopp", cryptoPp)->Arg(kShort), 3);
            timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/openssl", openSsl)->Arg(kShort), 3);
            benchmark::RegisterBenchmark("Sha512Compression/cryptopp", sha512Compression)
                ->Iterations(20000)
                ->UseRealTime();
            benchmark::RegisterBenchmark("Sha512Compression/ours", ourSha512Compression)
                ->Iterations(20000)
                ->UseRealTime();
            timed(benchmark::RegisterBenchmark("Key1024/sequential", key1024,
                                               Pbkdf2Threading::Sequential)
                      ->Arg(kThreaded),
                  1);
            timed(
                benchmark::RegisterBenchmark("Key1024/threaded", key1024, Pbkdf2Threading::Parallel)
                    ->Arg(kThreaded),
                1);
        }
        timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/ours", ours)->Arg(kLong), 1);
        timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/cryptopp", cryptoPp)->Arg(kLong), 1);
        timed(benchmark::RegisterBenchmark("Pbkdf2Sha512/openssl", openSsl)->Arg(kLong), 1);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimeReporter reporter(BestTimeReporter::Key::FunctionAndArgs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto best = [&](const std::string& name, std::int64_t c) {
        return reporter.best(name + "/" + std::to_string(c));
    };
    const double compression = reporter.best("Sha512Compression/cryptopp");
    const double ourCompression = reporter.best("Sha512Compression/ours");
    std::printf(
        "\nRatios (best of %d interleaved rounds each; %u hardware threads; SHA-512 "
        "compression with the %s):\n",
        kRounds, std::thread::hardware_concurrency(),
        tc::detail::sha512VectorScheduleAvailable() ? "vector message schedule"
                                                    : "Crypto++ transform");
    for (std::int64_t c : {kLong, kShort}) {
        const std::string at = " at " + std::to_string(c) + " iterations";
        printRatio("ours / OpenSSL" + at,
                   best("Pbkdf2Sha512/ours", c) / best("Pbkdf2Sha512/openssl", c), 0.8);
        printRatio("ours / Crypto++" + at,
                   best("Pbkdf2Sha512/ours", c) / best("Pbkdf2Sha512/cryptopp", c), 0.45);
    }
    // The same loop runs at both counts; the least disturbed of them counts.
    const double iteration = std::min(best("Pbkdf2Sha512/ours", kLong) / kLong,
                                      best("Pbkdf2Sha512/ours", kShort) / kShort);
    printRatio("one iteration / one Crypto++ SHA-512 compression", iteration / compression, 2.15);
    printRatio("one iteration / one compression of the core", iteration / ourCompression, 2.15);
    printRatio("threaded 1024-bit key / sequential",
               best("Key1024/threaded", kThreaded) / best("Key1024/sequential", kThreaded), 0.6);
    std::printf("  (one iteration %.1f ns; SHA-512 compression: Crypto++ %.1f ns, core %.1f ns)\n",
                iteration * 1e9, compression * 1e9, ourCompression * 1e9);
    return 0;
}
