#include "crypto/detail/sha512_compress.h"

#include "crypto/secure.h"

#include <cryptopp/sha.h>

#if defined(__x86_64__) && defined(__GNUC__)
#define TESSARN_SHA512_VECTOR 1
#include <immintrin.h>
#endif

namespace tessarn::crypto::detail {

#if TESSARN_SHA512_VECTOR
namespace {

// FIPS 180-4 section 4.2.3.
alignas(64) constexpr std::uint64_t kRound[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe, 0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725, 0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53, 0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6, 0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

inline std::uint64_t rotr(std::uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

}  // namespace

#define TESSARN_BSIG0(x) (rotr(x, 28) ^ rotr(x, 34) ^ rotr(x, 39))
#define TESSARN_BSIG1(x) (rotr(x, 14) ^ rotr(x, 18) ^ rotr(x, 41))
// Ch(e,f,g) = g ^ (e & (f ^ g)); Maj(a,b,c) = b ^ ((a ^ b) & (b ^ c)), where b ^ c
// is the a ^ b of the round before: one operation less per round, and the
// rounds are bound by the integer units.
#define TESSARN_ROUND(a, b, c, d, e, f, g, h, i)                                     \
    {                                                                                \
        const std::uint64_t t1 = h + wk[i] + (g ^ (e & (f ^ g))) + TESSARN_BSIG1(e); \
        d += t1;                                                                     \
        const std::uint64_t ab = a ^ b;                                              \
        h = t1 + TESSARN_BSIG0(a) + (b ^ (ab & bc));                                 \
        bc = ab;                                                                     \
    }

// Scheduling before register allocation interleaves the independent chains of
// neighbouring rounds; without it this loop runs some 15% slower.
#if defined(__clang__)
#define TESSARN_SHA512_SCHEDULE
#else
#define TESSARN_SHA512_SCHEDULE optimize("schedule-insns", "sched-pressure")
#endif

__attribute__((target("avx512f,avx512vl,bmi2"), TESSARN_SHA512_SCHEDULE)) void
sha512TransformVectorSchedule(CryptoPP::word64* state, const CryptoPP::word64* block) {
    // W[t] + K[t] for all 80 rounds, two words per vector step: W[t] needs W[t-2],
    // so two is as wide as the recurrence allows.
    alignas(64) std::uint64_t wk[80];
    __m128i x[8];
    for (int k = 0; k < 8; ++k) {
        x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 2 * k));
        _mm_store_si128(
            reinterpret_cast<__m128i*>(wk + 2 * k),
            _mm_add_epi64(x[k], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 2 * k))));
    }
#pragma GCC unroll 32
    for (int t = 16; t < 80; t += 2) {
        const __m128i w15 = _mm_alignr_epi8(x[1], x[0], 8);  // W[t-15], W[t-14]
        const __m128i w7 = _mm_alignr_epi8(x[5], x[4], 8);   // W[t-7], W[t-6]
        const __m128i s0 = _mm_ternarylogic_epi64(_mm_ror_epi64(w15, 1), _mm_ror_epi64(w15, 8),
                                                  _mm_srli_epi64(w15, 7), 0x96);
        const __m128i s1 = _mm_ternarylogic_epi64(_mm_ror_epi64(x[7], 19), _mm_ror_epi64(x[7], 61),
                                                  _mm_srli_epi64(x[7], 6), 0x96);
        const __m128i w = _mm_add_epi64(_mm_add_epi64(x[0], s0), _mm_add_epi64(w7, s1));
        for (int k = 0; k < 7; ++k) x[k] = x[k + 1];
        x[7] = w;
        _mm_store_si128(
            reinterpret_cast<__m128i*>(wk + t),
            _mm_add_epi64(w, _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + t))));
    }

    std::uint64_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint64_t e = state[4], f = state[5], g = state[6], h = state[7];
    std::uint64_t bc = b ^ c;
#pragma GCC unroll 10
    for (int i = 0; i < 80; i += 8) {
        TESSARN_ROUND(a, b, c, d, e, f, g, h, i);
        TESSARN_ROUND(h, a, b, c, d, e, f, g, i + 1);
        TESSARN_ROUND(g, h, a, b, c, d, e, f, i + 2);
        TESSARN_ROUND(f, g, h, a, b, c, d, e, i + 3);
        TESSARN_ROUND(e, f, g, h, a, b, c, d, i + 4);
        TESSARN_ROUND(d, e, f, g, h, a, b, c, i + 5);
        TESSARN_ROUND(c, d, e, f, g, h, a, b, i + 6);
        TESSARN_ROUND(b, c, d, e, f, g, h, a, i + 7);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

#undef TESSARN_ROUND
#undef TESSARN_BSIG0
#undef TESSARN_BSIG1

bool sha512VectorScheduleAvailable() noexcept {
    // libgcc's check includes the operating system's support for the AVX-512 state.
    static const bool available = __builtin_cpu_supports("avx512f") &&
                                  __builtin_cpu_supports("avx512vl") &&
                                  __builtin_cpu_supports("bmi2");
    return available;
}

#else

void sha512TransformVectorSchedule(CryptoPP::word64* state, const CryptoPP::word64* block) {
    CryptoPP::SHA512::Transform(state, block);
}
bool sha512VectorScheduleAvailable() noexcept {
    return false;
}

#endif

Sha512Transform sha512Transform() noexcept {
    if (sha512VectorScheduleAvailable()) return &sha512TransformVectorSchedule;
    return &CryptoPP::SHA512::Transform;
}

// Larger than the frame of a compression (its schedule of 640 bytes, spills and
// saved registers), so a call from the same frame covers it.
__attribute__((noinline)) void burnStack() noexcept {
    alignas(64) CryptoPP::word64 area[256];
    wipe(area);
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace tessarn::crypto::detail
