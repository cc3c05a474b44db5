#include "age/chacha_avx2.h"

#include "crypto/detail/cpu_variants.h"
#include "crypto/secure.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

// Lets these functions use AVX2 while the rest of the program is built for plainer processors. So
// chachaAvx2() may run only where chachaAvx2Runs() is true.
#define TESSARN_CHACHA_TARGET __attribute__((target("avx2")))
#define TESSARN_CHACHA_INLINE TESSARN_CHACHA_TARGET inline __attribute__((always_inline))

namespace tessarn::age::detail {
namespace {

constexpr std::size_t kBatch = 8 * 64;

template <int N>
TESSARN_CHACHA_INLINE __m256i rotateLeft(__m256i x) {
    // AVX2 has no rotation of 32-bit words, so two shifts are joined. N has to lie between 1 and
    // 31.
    return _mm256_or_si256(_mm256_slli_epi32(x, N), _mm256_srli_epi32(x, 32 - N));
}

// Rotations by whole bytes are one byte shuffle.
TESSARN_CHACHA_INLINE __m256i rotateLeft16(__m256i x) {
    // The word 0x44332211 lies in memory as 11 22 33 44; taking bytes 2, 3, 0, 1 gives 33 44 11
    // 22, which is 0x22114433. The shuffle works within each 128-bit half, hence the pattern
    // twice.
    const __m256i m = _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3,
                                       0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    return _mm256_shuffle_epi8(x, m);
}

TESSARN_CHACHA_INLINE __m256i rotateLeft8(__m256i x) {
    const __m256i m = _mm256_setr_epi8(3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14, 3, 0,
                                       1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14);
    return _mm256_shuffle_epi8(x, m);
}

TESSARN_CHACHA_INLINE void quarterRound(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    a = _mm256_add_epi32(a, b);
    d = rotateLeft16(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotateLeft<12>(_mm256_xor_si256(b, c));
    a = _mm256_add_epi32(a, b);
    d = rotateLeft8(_mm256_xor_si256(d, a));
    c = _mm256_add_epi32(c, d);
    b = rotateLeft<7>(_mm256_xor_si256(b, c));
}

// Eight words of eight blocks (v[w], lane b) to eight rows of one block
// each: row[b] holds words 0..7 of v for block b.
TESSARN_CHACHA_INLINE void transpose(const __m256i v[8], __m256i row[8]) {
    // Unpacking stays within 128-bit halves, so u[0] ends up with words 0..3 of block 0 and of
    // block 4, and u[4] with words 4..7 of the same two blocks.
    const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
    const __m256i t4 = _mm256_unpacklo_epi32(v[4], v[5]), t5 = _mm256_unpackhi_epi32(v[4], v[5]);
    const __m256i t6 = _mm256_unpacklo_epi32(v[6], v[7]), t7 = _mm256_unpackhi_epi32(v[6], v[7]);
    const __m256i u[8] = {
        _mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2), _mm256_unpacklo_epi64(t1, t3),
        _mm256_unpackhi_epi64(t1, t3), _mm256_unpacklo_epi64(t4, t6), _mm256_unpackhi_epi64(t4, t6),
        _mm256_unpacklo_epi64(t5, t7), _mm256_unpackhi_epi64(t5, t7),
    };
    for (int b = 0; b < 4; ++b) {
        // 0x20 joins the two low halves, block b; 0x31 joins the two high ones, block b + 4.
        row[b] = _mm256_permute2x128_si256(u[b], u[b + 4], 0x20);
        row[b + 4] = _mm256_permute2x128_si256(u[b], u[b + 4], 0x31);
    }
}

// The eight blocks of the stream from the state's counter on; between the
// double rounds, the MAC takes the 512 bytes at `macBytes` (when given).
TESSARN_CHACHA_INLINE void eightBlocks(const __m256i state[16], __m256i x[16], std::uint64_t h[3],
                                       const poly1305::Power* powers,
                                       const std::uint8_t* macBytes) {
    for (int i = 0; i < 16; ++i) x[i] = state[i];
    for (int round = 0; round < 10; ++round) {
        quarterRound(x[0], x[4], x[8], x[12]);
        quarterRound(x[1], x[5], x[9], x[13]);
        quarterRound(x[2], x[6], x[10], x[14]);
        quarterRound(x[3], x[7], x[11], x[15]);
        // Each call takes 64 bytes, four MAC blocks of 16, so eight of the ten double rounds cover
        // the 512 bytes and the last two have none.
        if (macBytes && round < 8) poly1305::fourBlocks(h, powers, macBytes + 64 * round);
        quarterRound(x[0], x[5], x[10], x[15]);
        quarterRound(x[1], x[6], x[11], x[12]);
        quarterRound(x[2], x[7], x[8], x[13]);
        quarterRound(x[3], x[4], x[9], x[14]);
    }
    // Adding the starting state is part of the cipher: the rounds alone could be run backwards to
    // the key.
    for (int i = 0; i < 16; ++i) x[i] = _mm256_add_epi32(x[i], state[i]);
}

// out = in XOR the eight blocks, 512 bytes.
TESSARN_CHACHA_INLINE void xorBatch(const __m256i x[16], std::uint8_t* out,
                                    const std::uint8_t* in) {
    for (int half = 0; half < 2; ++half) {
        __m256i row[8];
        transpose(x + 8 * half, row);
        for (int b = 0; b < 8; ++b) {
            // Words 0..7 fill a block's first 32 bytes and words 8..15 the second: block 3's
            // second half is at 64 * 3 + 32 = 224. Each 32 bytes are loaded before they are
            // stored, so out may be in.
            const std::size_t at = static_cast<std::size_t>(64 * b + 32 * half);
            const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + at));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at),
                                _mm256_xor_si256(data, row[b]));
        }
    }
}

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

bool chachaAvx2Runs() noexcept {
    return crypto::detail::cpuRuns(crypto::detail::CpuFeature::Avx2);
}

TESSARN_CHACHA_TARGET void chachaAvx2(const std::uint32_t key[8], const std::uint8_t nonce[12],
                                      std::uint32_t counter, std::uint8_t* out,
                                      const std::uint8_t* in, std::size_t size, Poly1305* mac,
                                      bool sealing) {
    static constexpr std::uint32_t kSigma[4] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    __m256i state[16];
    for (int i = 0; i < 4; ++i) state[i] = _mm256_set1_epi32(static_cast<int>(kSigma[i]));
    for (int i = 0; i < 8; ++i) state[4 + i] = _mm256_set1_epi32(static_cast<int>(key[i]));
    // Lane b counts block counter + b: from counter 1 the first batch holds blocks 1 to 8, and
    // adding eight gives 9 to 16.
    state[12] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(counter)),
                                 _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int i = 0; i < 3; ++i)
        state[13 + i] = _mm256_set1_epi32(static_cast<int>(load32(nonce + 4 * i)));
    const __m256i eight = _mm256_set1_epi32(8);

    std::uint64_t h[3] = {0, 0, 0};
    const poly1305::Power* powers = nullptr;
    if (mac) {
        // The loop works on a local copy of the accumulator; the MAC object is out of date until
        // it is copied back.
        std::memcpy(h, mac->accumulator(), sizeof h);
        powers = mac->powers();
    }
    // Sealing: the MAC takes each batch of cipher text beside the next one.
    const std::uint8_t* sealed = nullptr;
    __m256i x[16];
    for (; size >= kBatch; size -= kBatch, in += kBatch, out += kBatch) {
        // The first batch when sealing passes null, as no cipher text exists yet. When opening,
        // the MAC has read `in` before xorBatch() may overwrite it.
        eightBlocks(state, x, h, powers, !mac ? nullptr : sealing ? sealed : in);
        xorBatch(x, out, in);
        sealed = out;
        state[12] = _mm256_add_epi32(state[12], eight);
    }
    // The loop ended with the last sealed batch not yet in the MAC. With no full batch `sealed` is
    // null and nothing is owed.
    if (mac && sealing && sealed)
        for (int group = 0; group < 8; ++group)
            poly1305::fourBlocks(h, powers, sealed + 64 * group);
    // This has to come before updatePadded() below, which would otherwise go on from the old
    // accumulator.
    if (mac) std::memcpy(mac->accumulator(), h, sizeof h);
    crypto::wipe(h, sizeof h);
    if (size > 0) {
        // The rest through a batch of its own: the MAC takes cipher text
        // before an opening overwrites it.
        if (mac && !sealing) mac->updatePadded(in, size);
        // Zeros XOR the key stream leave the key stream itself. For 1000 bytes, the loop takes 512
        // and this buffer serves the other 488; state[12] already stands at the next block.
        alignas(32) std::uint8_t stream[kBatch] = {};
        eightBlocks(state, x, nullptr, nullptr, nullptr);
        xorBatch(x, stream, stream);
        for (std::size_t i = 0; i < size; ++i) out[i] = in[i] ^ stream[i];
        crypto::wipe(stream, sizeof stream);
        if (mac && sealing) mac->updatePadded(out, size);
    }
}

}  // namespace tessarn::age::detail

#else

namespace tessarn::age::detail {

// False here makes ChaChaPoly fall back to its portable variant.
bool chachaAvx2Runs() noexcept {
    return false;
}

// Writes nothing to `out`; it exists so that callers link on every target.
void chachaAvx2(const std::uint32_t*, const std::uint8_t*, std::uint32_t, std::uint8_t*,
                const std::uint8_t*, std::size_t, Poly1305*, bool) {}

}  // namespace tessarn::age::detail

#endif
