// Keccak-f[1600] on 64-bit integers: the permutation the portable and the
// BMI builds share. A file includes it once, after defining
// TESSARN_KECCAK_TARGET as the instruction set it compiles the permutation for
// (or leaving it undefined for any processor); the permutation has internal
// linkage, so each file keeps its own copy built for its own processors.
#pragma once

#include "crypto/detail/keccak_permute.h"

#include <bit>

#ifndef TESSARN_KECCAK_TARGET
#define TESSARN_KECCAK_TARGET
#endif
#define TESSARN_KECCAK_LANE std::uint64_t
#define TESSARN_KECCAK_XOR(a, b) ((a) ^ (b))
#define TESSARN_KECCAK_XOR5(a, b, c, d, e) ((a) ^ (b) ^ (c) ^ (d) ^ (e))
#define TESSARN_KECCAK_ROL(a, n) std::rotl(static_cast<std::uint64_t>(a), n)
#define TESSARN_KECCAK_CHI(a, b, c) ((a) ^ (~(b) & (c)))
#define TESSARN_KECCAK_THETA_D(d, cl, cr) const std::uint64_t d = (cl) ^ std::rotl(cr, 1);
#define TESSARN_KECCAK_THETA(a, d) ((a) ^ (d))
#include "crypto/detail/keccak_rounds.h"

namespace tessarn::crypto::detail {
namespace {

TESSARN_KECCAK_TARGET void permute(std::uint64_t* s) {
#define TESSARN_KECCAK_DECLARE(lane, i) std::uint64_t lane = s[i];
    TESSARN_KECCAK_FOR_LANES(a, TESSARN_KECCAK_DECLARE)
#undef TESSARN_KECCAK_DECLARE
#define TESSARN_KECCAK_DECLARE(lane, i) std::uint64_t lane;
    TESSARN_KECCAK_FOR_LANES(e, TESSARN_KECCAK_DECLARE)
#undef TESSARN_KECCAK_DECLARE
    for (int r = 0; r < 24; r += 2) {
        TESSARN_KECCAK_ROUND(a, e, kKeccakRound[r])
        TESSARN_KECCAK_ROUND(e, a, kKeccakRound[r + 1])
    }
#define TESSARN_KECCAK_STORE(lane, i) s[i] = lane;
    TESSARN_KECCAK_FOR_LANES(a, TESSARN_KECCAK_STORE)
#undef TESSARN_KECCAK_STORE
}

}  // namespace
}  // namespace tessarn::crypto::detail
