// Keccak-f[1600] in plain C++, for any processor.
#include "crypto/detail/keccak_scalar.h"

namespace tessarn::crypto::detail {

const KeccakImplementation kKeccakPortable{KeccakVariant::Portable, "portable", CpuFeature::None,
                                           &permute};

}  // namespace tessarn::crypto::detail
