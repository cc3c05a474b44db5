// The SHA-512 compression for processors with AVX2 and BMI2 (most desktops and
// laptops of the last decade): the message schedule in 128-bit vectors, the
// rounds on BMI2's rotate that leaves its source in place. AVX2 has no 64-bit
// lane rotation: a rotation is two shifts, except by a whole byte, which is one
// byte shuffle.
#include "crypto/detail/sha512_compress.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define TESSARN_SHA512_TARGET __attribute__((target("avx2,bmi2"), TESSARN_SHA512_SCHEDULE))
#include "crypto/detail/sha512_rounds.h"

namespace tessarn::crypto::detail {
namespace {

// ROTR 1 ^ ROTR 8 ^ SHR 7
TESSARN_SHA512_TARGET inline __attribute__((always_inline)) __m128i smallSigma0(__m128i x) {
    const __m128i rotr8 = _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8);
    const __m128i r1 = _mm_xor_si128(_mm_srli_epi64(x, 1), _mm_slli_epi64(x, 63));
    return _mm_xor_si128(_mm_xor_si128(r1, _mm_shuffle_epi8(x, rotr8)), _mm_srli_epi64(x, 7));
}
// ROTR 19 ^ ROTR 61 ^ SHR 6
TESSARN_SHA512_TARGET inline __attribute__((always_inline)) __m128i smallSigma1(__m128i x) {
    const __m128i r19 = _mm_xor_si128(_mm_srli_epi64(x, 19), _mm_slli_epi64(x, 45));
    const __m128i r61 = _mm_xor_si128(_mm_srli_epi64(x, 61), _mm_slli_epi64(x, 3));
    return _mm_xor_si128(_mm_xor_si128(r19, r61), _mm_srli_epi64(x, 6));
}

}  // namespace
}  // namespace tessarn::crypto::detail

#include "crypto/detail/sha512_vector.h"

namespace tessarn::crypto::detail {

const Sha512Implementation kSha512Avx2{Sha512Variant::Avx2, "AVX2+BMI2",
                                       CpuFeature::Avx2 | CpuFeature::Bmi2, &vectorCompressCall,
                                       &vectorChain};

}  // namespace tessarn::crypto::detail

#endif
