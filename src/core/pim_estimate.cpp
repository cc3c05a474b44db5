#include "core/pim_estimate.h"

#include "core/convert.h"
#include "core/progress_weights.h"
#include "crypto/pbkdf2core.h"
#include "i18n/translate.h"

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

namespace {

// The estimate as the PIM field's hint shows it, %1 the number.
constexpr i18n::Text kBelowSeconds = TESSARN_TEXT("core", "< %1 s");
constexpr i18n::Text kAboutSeconds = TESSARN_TEXT("core", "≈ %1 s");
constexpr i18n::Text kAboutMinutes = TESSARN_TEXT("core", "≈ %1 min");
constexpr i18n::Text kAboutHours = TESSARN_TEXT("core", "≈ %1 h");

}  // namespace

Text PimTimeEstimate::text(const Text& pim) const {
    const std::int32_t n = numberOr(pim, -1);
    if (pim.empty() || n < 0) return {};
    const double s = seconds(n);
    // Formatted by hand, with the decimal point of the language in use: the
    // C library's would follow the locale even where the texts are English.
    auto shown = [](i18n::Text format, const Text& value) {
        return Text(i18n::arg(i18n::tr16(format), {value}));
    };
    auto tenths = [](double v) { return tenthsText(std::llround(v * 10)); };
    auto whole = [](double v) { return IntToStr(std::llround(v)); };
    if (s < 0.05) return shown(kBelowSeconds, tenthsText(1));
    if (s < 9.95) return shown(kAboutSeconds, tenths(s));
    if (s < 119.5) return shown(kAboutSeconds, whole(s));
    if (s < 7170) return shown(kAboutMinutes, whole(s / 60));
    return shown(kAboutHours, tenths(s / 3600));
}

}  // namespace tessarn::core
