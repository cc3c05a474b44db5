// What the SHA-512 compressions of the PBKDF2 core share: the round constants
// and the 80 rounds on a precomputed W[t] + K[t]. The rounds are macros, not
// inline functions: each implementation compiles them for its own instruction
// set, and an inline function shared between files built for different
// processors could be merged into one copy built for the wrong one.
#pragma once

#include <cstdint>

namespace tessarn::crypto::detail {

// FIPS 180-4 section 4.2.3.
alignas(64) inline constexpr std::uint64_t kSha512Round[80] = {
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

}  // namespace tessarn::crypto::detail

#define TESSARN_SHA512_ROTR(x, n) (((x) >> (n)) | ((x) << (64 - (n))))
#define TESSARN_SHA512_BSIG0(x) \
    (TESSARN_SHA512_ROTR(x, 28) ^ TESSARN_SHA512_ROTR(x, 34) ^ TESSARN_SHA512_ROTR(x, 39))
#define TESSARN_SHA512_BSIG1(x) \
    (TESSARN_SHA512_ROTR(x, 14) ^ TESSARN_SHA512_ROTR(x, 18) ^ TESSARN_SHA512_ROTR(x, 41))

// Ch(e,f,g) = g ^ (e & (f ^ g)); Maj(a,b,c) = b ^ ((a ^ b) & (b ^ c)), where b ^ c
// is the a ^ b of the round before: one operation less per round. The rounds
// are bound by how many instructions the processor takes in, not by the
// latency from e to the next e: grouping the sums so that the new e is one
// addition after Sigma1(e) (d + h + W + K + Ch first, t1 apart) costs one
// instruction a round, and so is slower. wk is W[t] + K[t].
#define TESSARN_SHA512_ROUND(a, b, c, d, e, f, g, h, wk)                                  \
    {                                                                                     \
        const std::uint64_t t1 = h + (wk) + (g ^ (e & (f ^ g))) + TESSARN_SHA512_BSIG1(e); \
        d += t1;                                                                          \
        const std::uint64_t ab = a ^ b;                                                   \
        h = t1 + TESSARN_SHA512_BSIG0(a) + (b ^ (ab & bc));                               \
        bc = ab;                                                                          \
    }

// The 80 rounds from the state words in[0..7] into the locals a..h, with
// WK(t) giving W[t] + K[t]. The names of the working variables turn by one
// each round and come back after eight, so nothing is moved between rounds.
#define TESSARN_SHA512_ROUNDS(in, WK)                                 \
    std::uint64_t a = (in)[0], b = (in)[1], c = (in)[2], d = (in)[3]; \
    std::uint64_t e = (in)[4], f = (in)[5], g = (in)[6], h = (in)[7]; \
    {                                                                 \
        std::uint64_t bc = b ^ c;                                     \
        _Pragma("GCC unroll 10") for (int t = 0; t < 80; t += 8) {    \
            TESSARN_SHA512_ROUND(a, b, c, d, e, f, g, h, WK(t));      \
            TESSARN_SHA512_ROUND(h, a, b, c, d, e, f, g, WK(t + 1));  \
            TESSARN_SHA512_ROUND(g, h, a, b, c, d, e, f, WK(t + 2));  \
            TESSARN_SHA512_ROUND(f, g, h, a, b, c, d, e, WK(t + 3));  \
            TESSARN_SHA512_ROUND(e, f, g, h, a, b, c, d, WK(t + 4));  \
            TESSARN_SHA512_ROUND(d, e, f, g, h, a, b, c, WK(t + 5));  \
            TESSARN_SHA512_ROUND(c, d, e, f, g, h, a, b, WK(t + 6));  \
            TESSARN_SHA512_ROUND(b, c, d, e, f, g, h, a, WK(t + 7));  \
        }                                                             \
    }

// Scheduling before register allocation interleaves the independent chains of
// neighbouring rounds; without it GCC leaves them in order and the rounds
// wait on one another (bench_pbkdf2 shows the difference).
#if defined(__clang__)
#define TESSARN_SHA512_SCHEDULE
#else
#define TESSARN_SHA512_SCHEDULE optimize("schedule-insns", "sched-pressure")
#endif
