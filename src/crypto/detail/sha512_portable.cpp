// The SHA-512 compression in plain C++, for processors without AVX2 and BMI2.
// The schedule is written once into an array of all 80 words, so no word is
// ever moved; the block is read, and the state written, a word at a time.
#include "crypto/detail/sha512_compress.h"
#include "crypto/detail/sha512_rounds.h"

namespace tessarn::crypto::detail {
namespace {

#define TESSARN_SSIG0(x) (TESSARN_SHA512_ROTR(x, 1) ^ TESSARN_SHA512_ROTR(x, 8) ^ ((x) >> 7))
#define TESSARN_SSIG1(x) (TESSARN_SHA512_ROTR(x, 19) ^ TESSARN_SHA512_ROTR(x, 61) ^ ((x) >> 6))
#define TESSARN_WK(t) (w[t] + kSha512Round[t])

inline __attribute__((always_inline)) void compress(const std::uint64_t* in,
                                                    const std::uint64_t* block,
                                                    std::uint64_t* out) {
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = block[t];
    for (int t = 16; t < 80; ++t)
        w[t] = w[t - 16] + TESSARN_SSIG0(w[t - 15]) + w[t - 7] + TESSARN_SSIG1(w[t - 2]);
    TESSARN_SHA512_ROUNDS(in, TESSARN_WK)
    const std::uint64_t result[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) out[i] = in[i] + result[i];
}

#undef TESSARN_WK
#undef TESSARN_SSIG1
#undef TESSARN_SSIG0

void compressPortable(const std::uint64_t* in, const std::uint64_t* block, std::uint64_t* out) {
    compress(in, block, out);
}

void chainPortable(const std::uint64_t* inner, const std::uint64_t* outer, std::uint64_t* block,
                   std::uint64_t* acc, std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j) {
        compress(inner, block, block);
        compress(outer, block, block);
        for (int i = 0; i < 8; ++i) acc[i] ^= block[i];
    }
}

}  // namespace

const Sha512Implementation kSha512Portable{Sha512Variant::Portable, "portable", CpuFeature::None,
                                           &compressPortable, &chainPortable};

}  // namespace tessarn::crypto::detail
