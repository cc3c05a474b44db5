// Keccak-f[1600] in plain C++ compiled for processors with BMI1 and BMI2
// (Intel's and AMD's processors with AVX2 have them): chi's ~b & c is one
// instruction (andn) and a rotation does not overwrite its source (rorx),
// about a fifth fewer instructions than the portable build.
#include "crypto/detail/keccak_permute.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <bit>

#define TESSARN_KECCAK_TARGET __attribute__((target("bmi,bmi2")))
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

const KeccakImplementation kKeccakBmi{KeccakVariant::Bmi, "BMI1+BMI2", &permute};

}  // namespace tessarn::crypto::detail

#endif
