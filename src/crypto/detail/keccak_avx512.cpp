// Keccak-f[1600] for processors with AVX-512VL: each lane in the low half of a
// register of its own (the 32 vector registers hold the state and a round's
// temporaries), where a rotation, the three-input xor of theta and the
// a ^ (~b & c) of chi are one instruction each.
#include "crypto/detail/keccak_permute.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define TESSARN_KECCAK_TARGET __attribute__((target("avx512f,avx512vl")))
#define TESSARN_KECCAK_LANE __m128i
#define TESSARN_KECCAK_XOR(a, b) _mm_xor_si128(a, b)
#define TESSARN_KECCAK_XOR3(a, b, c) _mm_ternarylogic_epi64(a, b, c, 0x96)
#define TESSARN_KECCAK_XOR5(a, b, c, d, e) TESSARN_KECCAK_XOR3(TESSARN_KECCAK_XOR3(a, b, c), d, e)
#define TESSARN_KECCAK_ROL(a, n) _mm_rol_epi64(a, n)
// a ^ (~b & c): 0xF0 ^ (~0xCC & 0xAA) = 0xD2.
#define TESSARN_KECCAK_CHI(a, b, c) _mm_ternarylogic_epi64(a, b, c, 0xD2)
// One value per column for theta: a three-input xor per lane from two values
// per column would save five instructions a round but need more registers than
// there are.
#define TESSARN_KECCAK_THETA_D(d, cl, cr) const __m128i d = _mm_xor_si128(cl, _mm_rol_epi64(cr, 1));
#define TESSARN_KECCAK_THETA(a, d) _mm_xor_si128(a, d)
#include "crypto/detail/keccak_rounds.h"

namespace tessarn::crypto::detail {
namespace {

TESSARN_KECCAK_TARGET void permute(std::uint64_t* s) {
#define TESSARN_KECCAK_DECLARE(lane, i) \
    __m128i lane = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + (i)));
    TESSARN_KECCAK_FOR_LANES(a, TESSARN_KECCAK_DECLARE)
#undef TESSARN_KECCAK_DECLARE
#define TESSARN_KECCAK_DECLARE(lane, i) __m128i lane;
    TESSARN_KECCAK_FOR_LANES(e, TESSARN_KECCAK_DECLARE)
#undef TESSARN_KECCAK_DECLARE

    for (int r = 0; r < 24; r += 2) {
        TESSARN_KECCAK_ROUND(a, e,
                             _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kKeccakRound + r)))
        TESSARN_KECCAK_ROUND(
            e, a, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kKeccakRound + r + 1)))
    }
#define TESSARN_KECCAK_STORE(lane, i) _mm_storel_epi64(reinterpret_cast<__m128i*>(s + (i)), lane);
    TESSARN_KECCAK_FOR_LANES(a, TESSARN_KECCAK_STORE)
#undef TESSARN_KECCAK_STORE
}

}  // namespace

const KeccakImplementation kKeccakAvx512{KeccakVariant::Avx512, "AVX-512",
                                         CpuFeature::Avx512F | CpuFeature::Avx512VL, &permute};

}  // namespace tessarn::crypto::detail

#endif
