// The choice among the Keccak-f[1600] permutations at run time.
#include "crypto/detail/keccak_permute.h"

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
#define TESSARN_KECCAK_X86 1
#endif

namespace tessarn::crypto::detail {
namespace {

bool runs(KeccakVariant v) noexcept {
    switch (v) {
        case KeccakVariant::Portable:
            return true;
        case KeccakVariant::Bmi:
#if TESSARN_KECCAK_X86
            return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
            return false;
#endif
        case KeccakVariant::Avx512:
#if TESSARN_KECCAK_X86
            // libgcc's checks include the operating system's support for the vector state.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
            return false;
#endif
    }
    return false;
}

// The order is the preference, since one processor may run several variants.
KeccakVariant fastest() noexcept {
    if (runs(KeccakVariant::Avx512)) return KeccakVariant::Avx512;
    if (runs(KeccakVariant::Bmi)) return KeccakVariant::Bmi;
    return KeccakVariant::Portable;
}

// The choice in use, shared by all threads. As a function-local static it is set on first use,
// even when that comes from another file's static initialisation.
std::atomic<const KeccakImplementation*>& current() noexcept {
    static std::atomic<const KeccakImplementation*> implementation{
        &keccakImplementation(fastest())};
    return implementation;
}

}  // namespace

bool keccakVariantRuns(KeccakVariant variant) noexcept {
    return runs(variant);
}

// Does not ask whether the processor can run the variant; callers check with keccakVariantRuns
// first.
const KeccakImplementation& keccakImplementation(KeccakVariant variant) noexcept {
#if TESSARN_KECCAK_X86
    if (variant == KeccakVariant::Avx512) return kKeccakAvx512;
    if (variant == KeccakVariant::Bmi) return kKeccakBmi;
#else
    (void)variant;
#endif
    return kKeccakPortable;
}

const KeccakImplementation& keccakImplementation() noexcept {
    // Relaxed is enough: the pointer leads to constant objects, so no other writes have to become
    // visible with it.
    return *current().load(std::memory_order_relaxed);
}

// Kept apart from current(), so forcing a variant does not change this answer.
KeccakVariant keccakFastestVariant() noexcept {
    static const KeccakVariant variant = fastest();
    return variant;
}

// Returns the variant in use before, so that a caller can put it back. One the processor lacks is
// replaced by the fastest: asking for Avx512 where only Bmi runs selects Bmi.
KeccakVariant forceKeccakVariant(KeccakVariant variant) noexcept {
    const KeccakImplementation* chosen =
        runs(variant) ? &keccakImplementation(variant) : &keccakImplementation(fastest());
    return current().exchange(chosen)->variant;
}

}  // namespace tessarn::crypto::detail
