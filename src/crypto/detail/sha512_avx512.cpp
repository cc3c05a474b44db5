// The SHA-512 compression for processors with AVX-512VL: the vector unit
// rotates 64-bit lanes and xors three operands in one instruction, so a small
// sigma of the schedule costs four instructions.
#include "crypto/detail/sha512_compress.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define TESSARN_SHA512_TARGET \
    __attribute__((target("avx512f,avx512vl,bmi2"), TESSARN_SHA512_SCHEDULE))
#include "crypto/detail/sha512_rounds.h"

namespace tessarn::crypto::detail {
namespace {

TESSARN_SHA512_TARGET inline __attribute__((always_inline)) __m128i smallSigma0(__m128i x) {
    return _mm_ternarylogic_epi64(_mm_ror_epi64(x, 1), _mm_ror_epi64(x, 8), _mm_srli_epi64(x, 7),
                                  0x96);
}
TESSARN_SHA512_TARGET inline __attribute__((always_inline)) __m128i smallSigma1(__m128i x) {
    return _mm_ternarylogic_epi64(_mm_ror_epi64(x, 19), _mm_ror_epi64(x, 61), _mm_srli_epi64(x, 6),
                                  0x96);
}

}  // namespace
}  // namespace tessarn::crypto::detail

#include "crypto/detail/sha512_vector.h"

namespace tessarn::crypto::detail {

const Sha512Implementation kSha512Avx512{
    Sha512Variant::Avx512, "AVX-512", CpuFeature::Avx512F | CpuFeature::Avx512VL | CpuFeature::Bmi2,
    &vectorCompressCall, &vectorChain};

}  // namespace tessarn::crypto::detail

#endif
