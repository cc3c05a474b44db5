// Keccak-f[1600] in plain C++ compiled for processors with BMI1 and BMI2
// (Intel's and AMD's processors with AVX2 have them): chi's ~b & c is one
// instruction (andn) and a rotation does not overwrite its source (rorx),
// about a fifth fewer instructions than the portable build.
#if defined(__x86_64__) && defined(__GNUC__)
#define TESSARN_KECCAK_TARGET __attribute__((target("bmi,bmi2")))
#include "crypto/detail/keccak_scalar.h"

namespace tessarn::crypto::detail {

const KeccakImplementation kKeccakBmi{KeccakVariant::Bmi, "BMI1+BMI2",
                                      CpuFeature::Bmi1 | CpuFeature::Bmi2, &permute};

}  // namespace tessarn::crypto::detail

#endif
