// The SHA-512 compressions by variant, and the stack wipe after them.
#include "crypto/detail/sha512_compress.h"

#include "crypto/secure.h"

#include <iterator>

namespace tessarn::crypto::detail {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)
constexpr const Sha512Implementation* kByVariant[] = {&kSha512Portable, &kSha512Avx2,
                                                      &kSha512Avx512};
#else
constexpr const Sha512Implementation* kByVariant[] = {&kSha512Portable, nullptr, nullptr};
#endif
static_assert(std::size(kByVariant) == std::size(kSha512Variants));

}  // namespace

const CpuVariants<Sha512Implementation>& sha512Variants() noexcept {
    static constexpr CpuVariants<Sha512Implementation> variants{kByVariant};
    return variants;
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
