// The choice among the SHA-512 compressions at run time.
#include "crypto/detail/sha512_compress.h"

#include "crypto/secure.h"

#include <atomic>

#if defined(__x86_64__) && defined(__GNUC__)
// Same condition as the one around the AVX2 and AVX-512 files, so their constants are named only
// where they are defined; elsewhere the macro is undefined and counts as 0 in #if.
#define TESSARN_SHA512_X86 1
#endif

namespace tessarn::crypto::detail {
namespace {

bool runs(Sha512Variant v) noexcept {
    switch (v) {
        case Sha512Variant::Portable:
            return true;
        case Sha512Variant::Avx2:
#if TESSARN_SHA512_X86
            // libgcc's checks include the operating system's support for the vector state.
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
            return false;
#endif
        case Sha512Variant::Avx512:
#if TESSARN_SHA512_X86
            // All three, as in the target attribute of sha512_avx512.cpp: with one missing, the
            // compression could meet an illegal instruction.
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                   __builtin_cpu_supports("bmi2");
#else
            return false;
#endif
    }
    return false;
}

Sha512Variant fastest() noexcept {
    // The order is the ranking: a processor that runs both vector variants gets AVX-512.
    if (runs(Sha512Variant::Avx512)) return Sha512Variant::Avx512;
    if (runs(Sha512Variant::Avx2)) return Sha512Variant::Avx2;
    return Sha512Variant::Portable;
}

std::atomic<const Sha512Implementation*>& current() noexcept {
    // Chosen on first use, under the language's thread-safe initialization of local statics, and
    // never null.
    static std::atomic<const Sha512Implementation*> implementation{
        &sha512Implementation(fastest())};
    return implementation;
}

}  // namespace

bool sha512VariantRuns(Sha512Variant variant) noexcept {
    return runs(variant);
}

const Sha512Implementation& sha512Implementation(Sha512Variant variant) noexcept {
    switch (variant) {
        case Sha512Variant::Portable:
            break;
#if TESSARN_SHA512_X86
        case Sha512Variant::Avx2:
            return kSha512Avx2;
        case Sha512Variant::Avx512:
            return kSha512Avx512;
#else
        case Sha512Variant::Avx2:
        case Sha512Variant::Avx512:
            break;
#endif
    }
    // Also the answer for a vector variant that this build does not contain.
    return kSha512Portable;
}

const Sha512Implementation& sha512Implementation() noexcept {
    // Relaxed is enough: the pointer leads only to constants, so no other data has to become
    // visible with it.
    return *current().load(std::memory_order_relaxed);
}

Sha512Variant sha512FastestVariant() noexcept {
    // Kept apart from current(), so forcing a variant does not change this answer.
    static const Sha512Variant variant = fastest();
    return variant;
}

Sha512Variant forceSha512Variant(Sha512Variant variant) noexcept {
    // A variant that cannot run here is replaced by the fastest, not stored.
    const Sha512Implementation* chosen =
        runs(variant) ? &sha512Implementation(variant) : &sha512Implementation(fastest());
    return current().exchange(chosen)->variant;
}

// Larger than the frame of a compression (its schedule of 640 bytes, spills and
// saved registers), so a call from the same frame covers it.
__attribute__((noinline)) void burnStack() noexcept {
    // 256 words of 8 bytes are 2048 bytes.
    alignas(64) std::uint64_t area[256];
    wipe(area);
    // The asm claims to read the array, so the compiler cannot drop the wipe as dead stores.
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace tessarn::crypto::detail
