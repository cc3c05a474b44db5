#include "app/work.h"

#include "app/convert.h"
#include "crypto/cores.h"
#include "crypto/pbkdf2core.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessarn::app {
namespace {

// The passes of the two loops of "Initialize Keys", in PBKDF2 iterations: a
// keyed hash of a 128-character text, and a SHA3 digest with six
// substitutions. Measured (bench_keygen): the whole run takes about 1.1 times
// its 35 PBKDF2 iterations a PIM unit, so the two passes together cost about
// four.
constexpr std::uint64_t kFirstLoopPass = 2;
constexpr std::uint64_t kSecondLoopPass = 2;
// The pre-hashes, the third digest and the shaping: nearly nothing.
constexpr std::uint64_t kCalcFixed = 50;
// Every cipher layer derives its key and IV with 10000 iterations, then
// works through its text; a unit covers this many characters read and
// written (code page conversion, the cipher, hex text and back). Measured
// (bench_crypter): a 1 MiB press spends about 137 ms outside its derivations
// on 21 M characters, as long as about 200,000 iterations.
constexpr std::uint64_t kLayerDerivation = 10000;
constexpr std::uint64_t kCharactersPerUnit = 100;

std::uint64_t positive(std::int64_t n) {
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

// The hex text a layer writes: two characters a byte, the text padded to
// whole blocks (16 bytes as AES and Twofish; 8 would change little).
std::uint64_t layerOutput(std::uint64_t in, bool encrypt) {
    return encrypt ? 2 * (in + 16 - in % 16) : in / 2;
}

std::uint64_t layersWork(std::size_t length, bool encrypt) {
    std::uint64_t work = 0;
    std::uint64_t in = length;
    for (int layer = 0; layer < 3; ++layer) {
        work += cipherLayerWork(in, encrypt);
        in = layerOutput(in, encrypt);
    }
    return work;
}

// A profile's keys, "Initialize Keys" at the profile's own PIM, and three
// presses of three layers over its text.
std::uint64_t profileWork(std::int32_t pin, std::size_t length, bool encrypt) {
    std::uint64_t work = profileKeysWork(pin) + calcWork(kProfilePimValue);
    std::uint64_t in = length;
    for (int press = 0; press < 3; ++press) {
        work += layersWork(static_cast<std::size_t>(in), encrypt);
        for (int layer = 0; layer < 3; ++layer) in = layerOutput(in, encrypt);
    }
    return work;
}

}  // namespace

std::uint64_t cipherLayerWork(std::size_t inLength, bool encrypt) {
    const std::uint64_t in = inLength;
    return kLayerDerivation + (in + layerOutput(in, encrypt)) / kCharactersPerUnit;
}

bool saltsInParallel(std::int32_t n) {
    return n >= 1000 && crypto::usableCores() > 1;
}

CalcWork calcWorkOf(std::int32_t n) {
    const std::uint64_t u = positive(n);
    CalcWork w;
    w.salts = saltsInParallel(n) ? u : 2 * u;
    w.firstLoop = u * kFirstLoopPass;
    w.secondLoop = u * kSecondLoopPass;
    // 33 x n wraps in 32 bits as the handler computes it.
    w.finalKey = positive(static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 33u));
    w.rest = kCalcFixed;
    return w;
}

std::uint64_t encryptWork(std::size_t textLength) {
    return layersWork(textLength, true);
}
std::uint64_t decryptWork(std::size_t textLength) {
    return layersWork(textLength, false);
}

std::uint64_t profileKeysWork(std::int32_t pin) {
    // 333 x PIN iterations for a key of one block and one of two blocks (the
    // core derives two blocks side by side on more than one core).
    const auto n = positive(static_cast<std::int32_t>(333u * static_cast<std::uint32_t>(pin)));
    return n + (crypto::usableCores() > 1 ? n : 2 * n);
}

std::uint64_t profileSealWork(std::int32_t pin, std::size_t recordLength) {
    return profileWork(pin, recordLength, true);
}

std::uint64_t profileOpenWork(std::int32_t pin, std::size_t textLength) {
    return profileWork(pin, textLength, false);
}

std::int32_t numberOr(const Text& text, std::int32_t otherwise) {
    try {
        return StrToInt(text);
    } catch (...) {
        return otherwise;
    }
}

PimTimeEstimate::PimTimeEstimate(std::chrono::milliseconds budget) {
    using Clock = std::chrono::steady_clock;
    const std::uint8_t password[] = {'c', 'a', 'l', 'i', 'b', 'r', 'a', 't', 'e'};
    std::uint8_t out[64];
    // Doubling runs until one lasts a fifth of the budget; the runs together
    // stay below the budget.
    const auto start = Clock::now();
    std::int64_t iterations = 64;
    double rate = 0;
    for (;;) {
        const auto t0 = Clock::now();
        crypto::pbkdf2Hmac(crypto::Digest::SHA512, password, sizeof password, password,
                           sizeof password, iterations, out, sizeof out);
        const std::chrono::duration<double> took = Clock::now() - t0;
        if (took.count() > 0) rate = std::max(rate, double(iterations) / took.count());
        if (took * 5 >= budget || (Clock::now() - start) * 2 >= budget) break;
        iterations *= 2;
    }
    m_rate = rate > 0 ? rate : 1e6;
}

PimTimeEstimate PimTimeEstimate::fromRate(double unitsPerSecond) {
    return PimTimeEstimate(Rate{}, unitsPerSecond > 0 ? unitsPerSecond : 1.0);
}

PimTimeEstimate PimTimeEstimate::fromRun(std::int32_t pim, double seconds) {
    // A run too short for the clock: the PBKDF2 core's rate instead.
    if (!(seconds > 0)) return PimTimeEstimate();
    return fromRate(double(calcWork(pim)) / seconds);
}

double PimTimeEstimate::seconds(std::int32_t pim) const {
    return double(calcWork(pim)) / m_rate;
}

Text PimTimeEstimate::text(const Text& pim) const {
    const std::int32_t n = numberOr(pim, -1);
    if (pim.empty() || n < 0) return {};
    const double s = seconds(n);
    if (s < 0.05) return u"< 0.1 s";
    // Formatted by hand: the C library would follow the user's locale.
    auto tenths = [](double v) {
        const auto t = static_cast<long long>(std::llround(v * 10));
        return std::to_string(t / 10) + "." + std::to_string(t % 10);
    };
    auto whole = [](double v) { return std::to_string(std::llround(v)); };
    std::string value;
    if (s < 9.95)
        value = tenths(s) + " s";
    else if (s < 119.5)
        value = whole(s) + " s";
    else if (s < 7170)
        value = whole(s / 60) + " min";
    else
        value = tenths(s / 3600) + " h";
    Text out = u"\u2248 ";
    for (char ch : value) out.push_back(static_cast<char16_t>(ch));
    return out;
}

}  // namespace tessarn::app
