/*
 * Turns a PIM into a displayed duration: calcWork gives the work of a run, and m_rate holds the
 * work units done per second. The rate comes from timing PBKDF2 directly, from a finished key run,
 * or from the caller. Whatever the source, it is stored as a positive number, so seconds can
 * divide by it.
 */
#include "core/pim_estimate.h"

#include "core/progress_weights.h"
#include "crypto/pbkdf2core.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessarn::core {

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
        // The fastest run counts, so one held up by other processes does not lower the rate. One
        // iteration is taken as one work unit.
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
    // Each limit sits where rounding reaches the next form: 9.94 s shows as 9.9 s but 9.95 s as 10
    // s, 119.5 s becomes 2 min, and 7170 s, which is 119.5 min, becomes 2.0 h.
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

}  // namespace tessarn::core
