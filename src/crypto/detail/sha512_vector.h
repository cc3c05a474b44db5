// The SHA-512 compression with its message schedule in vector registers beside
// the scalar rounds, which frees the integer units that bound the rounds. One
// body for the AVX2 and the AVX-512 implementations, which differ only in how
// they compute the two small sigmas; each includes this file once, after
// defining TESSARN_SHA512_TARGET (the function attributes of its instruction
// set) and, in an unnamed namespace, smallSigma0 and smallSigma1 on two words.
// Everything here has internal linkage, so each file keeps its own copy built
// for its own instruction set.
//
// The schedule needs W[t-2] for W[t], so two words per vector step is as wide
// as the recurrence allows. Its eight vectors are named, and the names turn
// from step to step, so no word is moved. The block is read, and the state
// written, in 16-byte vectors: in the PBKDF2 loop one compression's result is
// the next one's block, and loads as wide as the stores that fed them take
// the store's data straight from the store buffer.
#pragma once

#include "crypto/detail/sha512_compress.h"
#include "crypto/detail/sha512_rounds.h"

#include <immintrin.h>

namespace tessarn::crypto::detail {
namespace {

#define TESSARN_LOAD(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
#define TESSARN_STORE(p, v) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v)

// W[t], W[t+1] = W[t-16] + s0(W[t-15]) + W[t-7] + s1(W[t-2]), into the vector
// of W[t-16], W[t-15] (x0), which is not needed after; wk[t..t+1] = W + K.
#define TESSARN_STEP(x0, x1, x4, x5, x7, t)                                         \
    x0 = _mm_add_epi64(_mm_add_epi64(x0, smallSigma0(_mm_alignr_epi8(x1, x0, 8))),  \
                       _mm_add_epi64(_mm_alignr_epi8(x5, x4, 8), smallSigma1(x7))); \
    TESSARN_STORE_WK(                                                               \
        t,                                                                          \
        _mm_add_epi64(x0, _mm_load_si128(reinterpret_cast<const __m128i*>(kSha512Round + (t)))));

// wk[t..t+1] = v, through memory. Without the empty asm, which tells the
// compiler the words may have changed there, it hands each word from the
// vector register to the round's integer one (vmovq, vpextrq: extra
// instructions, two micro-ops, a long latency) instead of the round's
// addition reading it from memory, which costs nothing extra: in the PBKDF2
// loop, where the rounds are bound by how many instructions the processor
// takes in, every extra instruction a round shows (bench_pbkdf2).
#define TESSARN_STORE_WK(t, v)                                      \
    {                                                               \
        __m128i* const wkAt = reinterpret_cast<__m128i*>(wk + (t)); \
        _mm_store_si128(wkAt, v);                                   \
        asm("" : "+m"(*wkAt));                                      \
    }

TESSARN_SHA512_TARGET inline __attribute__((always_inline)) void vectorCompress(
    const std::uint64_t* in, const std::uint64_t* block, std::uint64_t* out) {
    alignas(64) std::uint64_t wk[80];
    __m128i x0 = TESSARN_LOAD(block), x1 = TESSARN_LOAD(block + 2), x2 = TESSARN_LOAD(block + 4),
            x3 = TESSARN_LOAD(block + 6), x4 = TESSARN_LOAD(block + 8),
            x5 = TESSARN_LOAD(block + 10), x6 = TESSARN_LOAD(block + 12),
            x7 = TESSARN_LOAD(block + 14);
    const __m128i* k = reinterpret_cast<const __m128i*>(kSha512Round);
    TESSARN_STORE_WK(0, _mm_add_epi64(x0, _mm_load_si128(k + 0)));
    TESSARN_STORE_WK(2, _mm_add_epi64(x1, _mm_load_si128(k + 1)));
    TESSARN_STORE_WK(4, _mm_add_epi64(x2, _mm_load_si128(k + 2)));
    TESSARN_STORE_WK(6, _mm_add_epi64(x3, _mm_load_si128(k + 3)));
    TESSARN_STORE_WK(8, _mm_add_epi64(x4, _mm_load_si128(k + 4)));
    TESSARN_STORE_WK(10, _mm_add_epi64(x5, _mm_load_si128(k + 5)));
    TESSARN_STORE_WK(12, _mm_add_epi64(x6, _mm_load_si128(k + 6)));
    TESSARN_STORE_WK(14, _mm_add_epi64(x7, _mm_load_si128(k + 7)));
    std::uint64_t a = in[0], b = in[1], c = in[2], d = in[3];
    std::uint64_t e = in[4], f = in[5], g = in[6], h = in[7];
    std::uint64_t bc = b ^ c;
    // Each schedule step sits between the two rounds sixteen before the words
    // it makes: in the PBKDF2 loop the block is the result of the compression
    // just before, so a schedule done ahead of the rounds would hold them back
    // by its whole length; interleaved, it runs in the rounds' shadow.
#pragma GCC unroll 4
    for (int t = 0; t < 64; t += 16) {
        TESSARN_STEP(x0, x1, x4, x5, x7, t + 16)
        TESSARN_SHA512_ROUND(a, b, c, d, e, f, g, h, wk[t]);
        TESSARN_SHA512_ROUND(h, a, b, c, d, e, f, g, wk[t + 1]);
        TESSARN_STEP(x1, x2, x5, x6, x0, t + 18)
        TESSARN_SHA512_ROUND(g, h, a, b, c, d, e, f, wk[t + 2]);
        TESSARN_SHA512_ROUND(f, g, h, a, b, c, d, e, wk[t + 3]);
        TESSARN_STEP(x2, x3, x6, x7, x1, t + 20)
        TESSARN_SHA512_ROUND(e, f, g, h, a, b, c, d, wk[t + 4]);
        TESSARN_SHA512_ROUND(d, e, f, g, h, a, b, c, wk[t + 5]);
        TESSARN_STEP(x3, x4, x7, x0, x2, t + 22)
        TESSARN_SHA512_ROUND(c, d, e, f, g, h, a, b, wk[t + 6]);
        TESSARN_SHA512_ROUND(b, c, d, e, f, g, h, a, wk[t + 7]);
        TESSARN_STEP(x4, x5, x0, x1, x3, t + 24)
        TESSARN_SHA512_ROUND(a, b, c, d, e, f, g, h, wk[t + 8]);
        TESSARN_SHA512_ROUND(h, a, b, c, d, e, f, g, wk[t + 9]);
        TESSARN_STEP(x5, x6, x1, x2, x4, t + 26)
        TESSARN_SHA512_ROUND(g, h, a, b, c, d, e, f, wk[t + 10]);
        TESSARN_SHA512_ROUND(f, g, h, a, b, c, d, e, wk[t + 11]);
        TESSARN_STEP(x6, x7, x2, x3, x5, t + 28)
        TESSARN_SHA512_ROUND(e, f, g, h, a, b, c, d, wk[t + 12]);
        TESSARN_SHA512_ROUND(d, e, f, g, h, a, b, c, wk[t + 13]);
        TESSARN_STEP(x7, x0, x3, x4, x6, t + 30)
        TESSARN_SHA512_ROUND(c, d, e, f, g, h, a, b, wk[t + 14]);
        TESSARN_SHA512_ROUND(b, c, d, e, f, g, h, a, wk[t + 15]);
    }
#pragma GCC unroll 2
    for (int t = 64; t < 80; t += 8) {
        TESSARN_SHA512_ROUND(a, b, c, d, e, f, g, h, wk[t]);
        TESSARN_SHA512_ROUND(h, a, b, c, d, e, f, g, wk[t + 1]);
        TESSARN_SHA512_ROUND(g, h, a, b, c, d, e, f, wk[t + 2]);
        TESSARN_SHA512_ROUND(f, g, h, a, b, c, d, e, wk[t + 3]);
        TESSARN_SHA512_ROUND(e, f, g, h, a, b, c, d, wk[t + 4]);
        TESSARN_SHA512_ROUND(d, e, f, g, h, a, b, c, wk[t + 5]);
        TESSARN_SHA512_ROUND(c, d, e, f, g, h, a, b, wk[t + 6]);
        TESSARN_SHA512_ROUND(b, c, d, e, f, g, h, a, wk[t + 7]);
    }
    // The saved state is read here, after the block: out may be either.
    TESSARN_STORE(out, _mm_add_epi64(TESSARN_LOAD(in), _mm_set_epi64x(static_cast<long long>(b),
                                                                      static_cast<long long>(a))));
    TESSARN_STORE(out + 2,
                  _mm_add_epi64(TESSARN_LOAD(in + 2), _mm_set_epi64x(static_cast<long long>(d),
                                                                     static_cast<long long>(c))));
    TESSARN_STORE(out + 4,
                  _mm_add_epi64(TESSARN_LOAD(in + 4), _mm_set_epi64x(static_cast<long long>(f),
                                                                     static_cast<long long>(e))));
    TESSARN_STORE(out + 6,
                  _mm_add_epi64(TESSARN_LOAD(in + 6), _mm_set_epi64x(static_cast<long long>(h),
                                                                     static_cast<long long>(g))));
}

#undef TESSARN_STEP
#undef TESSARN_STORE_WK

// One out-of-line body that the PBKDF2 loop calls twice: inlined twice into
// the loop, the code doubled in size and its speed came to depend on where the
// linker happened to place it; a call costs little beside 80 rounds.
TESSARN_SHA512_TARGET __attribute__((noinline, aligned(64))) void vectorCompressCall(
    const std::uint64_t* in, const std::uint64_t* block, std::uint64_t* out) {
    vectorCompress(in, block, out);
}

TESSARN_SHA512_TARGET void vectorChain(const std::uint64_t* inner, const std::uint64_t* outer,
                                       std::uint64_t* block, std::uint64_t* acc, std::int64_t n) {
    __m128i acc0 = TESSARN_LOAD(acc), acc1 = TESSARN_LOAD(acc + 2), acc2 = TESSARN_LOAD(acc + 4),
            acc3 = TESSARN_LOAD(acc + 6);
    for (std::int64_t j = 0; j < n; ++j) {
        vectorCompressCall(inner, block, block);
        vectorCompressCall(outer, block, block);
        acc0 = _mm_xor_si128(acc0, TESSARN_LOAD(block));
        acc1 = _mm_xor_si128(acc1, TESSARN_LOAD(block + 2));
        acc2 = _mm_xor_si128(acc2, TESSARN_LOAD(block + 4));
        acc3 = _mm_xor_si128(acc3, TESSARN_LOAD(block + 6));
    }
    TESSARN_STORE(acc, acc0);
    TESSARN_STORE(acc + 2, acc1);
    TESSARN_STORE(acc + 4, acc2);
    TESSARN_STORE(acc + 6, acc3);
}

#undef TESSARN_STORE
#undef TESSARN_LOAD

}  // namespace
}  // namespace tessarn::crypto::detail
