// The Keccak-f[1600] permutations by variant.
#include "crypto/detail/keccak_permute.h"

#include <iterator>

namespace tessarn::crypto::detail {
namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Indexed by the value of KeccakVariant, so the order must follow the enumeration; fastest() tries
// the last entry first.
constexpr const KeccakImplementation* kByVariant[] = {&kKeccakPortable, &kKeccakBmi,
                                                      &kKeccakAvx512};
#else
// The nulls keep each position: runs() is false for them and fastest() falls back to entry 0.
constexpr const KeccakImplementation* kByVariant[] = {&kKeccakPortable, nullptr, nullptr};
#endif
static_assert(std::size(kByVariant) == std::size(kKeccakVariants));

}  // namespace

const CpuVariants<KeccakImplementation>& keccakVariants() noexcept {
    static constexpr CpuVariants<KeccakImplementation> variants{kByVariant};
    return variants;
}

}  // namespace tessarn::crypto::detail
