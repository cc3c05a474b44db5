// The Keccak-f[1600] permutation of the SHA-3 digests in the key loops, in one
// implementation per instruction set (each in a file of its own:
// keccak_portable.cpp, keccak_bmi.cpp, keccak_avx512.cpp), and their table
// for the choice among them at run time (cpu_variants.h).
//
// The state is 25 native 64-bit words, word x + 5y holding lane (x, y) of
// FIPS 202 with its bytes in little-endian order (the convention of
// CryptoPP::Keccak's state).
#pragma once

#include "crypto/detail/cpu_variants.h"

#include <cstdint>

namespace tessarn::crypto::detail {

/// The 24 rounds of Keccak-f[1600] on state[0..24] in place.
using KeccakPermute = void (*)(std::uint64_t* state);

enum class KeccakVariant {
    Portable,  // plain C++, any processor
    Bmi,       // the same C++ for BMI1 + BMI2 (and-not, rotations that keep their source)
    Avx512     // one lane per AVX-512VL register: rotations and three-input logic in one
};
inline constexpr KeccakVariant kKeccakVariants[] = {KeccakVariant::Portable, KeccakVariant::Bmi,
                                                    KeccakVariant::Avx512};

struct KeccakImplementation {
    KeccakVariant variant;
    const char* name;
    CpuFeature needs;
    KeccakPermute permute;
};

/// Every variant's implementation. A sponge takes one at construction
/// (keccak_sponge.h): the fastest, unless a test names another.
const CpuVariants<KeccakImplementation>& keccakVariants() noexcept;

// The implementations, each defined in its own file; those for an instruction
// set the compiler cannot target are absent (never called then).
extern const KeccakImplementation kKeccakPortable;
extern const KeccakImplementation kKeccakBmi;
extern const KeccakImplementation kKeccakAvx512;

}  // namespace tessarn::crypto::detail
