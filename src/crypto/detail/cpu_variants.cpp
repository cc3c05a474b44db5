/*
 * Tells whether the running processor has a whole set of instruction extensions, by gathering
 * those it reports into one mask.
 */
#include "crypto/detail/cpu_variants.h"

namespace tessarn::crypto::detail {

bool cpuRuns(CpuFeature needs) noexcept {
    const auto wanted = static_cast<unsigned>(needs);
#if defined(__x86_64__) && defined(__GNUC__)
    // libgcc's checks include the operating system's support for the vector state.
    const struct {
        CpuFeature feature;
        bool present;
    } features[] = {
        {CpuFeature::Bmi1, __builtin_cpu_supports("bmi") != 0},
        {CpuFeature::Bmi2, __builtin_cpu_supports("bmi2") != 0},
        {CpuFeature::Avx2, __builtin_cpu_supports("avx2") != 0},
        {CpuFeature::Avx512F, __builtin_cpu_supports("avx512f") != 0},
        {CpuFeature::Avx512VL, __builtin_cpu_supports("avx512vl") != 0},
    };
    unsigned present = 0;
    for (const auto& f : features)
        if (f.present) present |= static_cast<unsigned>(f.feature);
    // Wanted Bmi1|Bmi2 (0b11) with only Bmi1 present leaves 0b10, so false; None passes on any
    // processor.
    return (wanted & ~present) == 0;
#else
    // Without these checks only an implementation that needs nothing may run.
    return wanted == 0;
#endif
}

}  // namespace tessarn::crypto::detail
