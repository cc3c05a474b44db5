// What the Keccak-f[1600] permutations share: the round constants and one
// round as a macro over 25 named lanes. Each implementation defines the lane
// type and its operations before including this file, so every one compiles
// the round for its own instruction set (an inline function shared between
// files built for different processors could be merged into one copy built for
// the wrong one).
//
// The lanes are named P##xy for x, y in 0..4 (lane x + 5y of the state). One
// round reads the lanes A and writes the lanes E; two rounds in turn bring the
// state back into A, so no lane is moved between rounds. The rotation counts
// (rho) and the positions the lanes move to (pi) are those of FIPS 202 3.2.
//
// Operations an implementation defines (TESSARN_KECCAK_LANE is the lane type):
//   TESSARN_KECCAK_XOR(a, b), TESSARN_KECCAK_XOR5(a, b, c, d, e),
//   TESSARN_KECCAK_ROL(a, n) (0 < n < 64), TESSARN_KECCAK_CHI(a, b, c) = a ^ (~b & c),
//   and theta's column term: TESSARN_KECCAK_THETA_D(d, cl, cr) declares d for
//   the columns cl left and cr right of it, TESSARN_KECCAK_THETA(a, d) is
//   a ^ cl ^ ROL(cr, 1) (one value d, or two where a three-input xor is one
//   instruction).
#pragma once

#include <cstdint>

namespace tessarn::crypto::detail {

// FIPS 202 section 3.2.5 (iota), rounds 0..23.
alignas(64) inline constexpr std::uint64_t kKeccakRound[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808a, 0x8000000080008000,
    0x000000000000808b, 0x0000000080000001, 0x8000000080008081, 0x8000000000008009,
    0x000000000000008a, 0x0000000000000088, 0x0000000080008009, 0x000000008000000a,
    0x000000008000808b, 0x800000000000008b, 0x8000000000008089, 0x8000000000008003,
    0x8000000000008002, 0x8000000000000080, 0x000000000000800a, 0x800000008000000a,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008};

}  // namespace tessarn::crypto::detail

// theta (c, d), rho and pi (b, one output row at a time), chi and iota (E).
#define TESSARN_KECCAK_ROUND(A, E, rc)                                                           \
    {                                                                                            \
        const TESSARN_KECCAK_LANE c0 = TESSARN_KECCAK_XOR5(A##00, A##01, A##02, A##03, A##04);   \
        const TESSARN_KECCAK_LANE c1 = TESSARN_KECCAK_XOR5(A##10, A##11, A##12, A##13, A##14);   \
        const TESSARN_KECCAK_LANE c2 = TESSARN_KECCAK_XOR5(A##20, A##21, A##22, A##23, A##24);   \
        const TESSARN_KECCAK_LANE c3 = TESSARN_KECCAK_XOR5(A##30, A##31, A##32, A##33, A##34);   \
        const TESSARN_KECCAK_LANE c4 = TESSARN_KECCAK_XOR5(A##40, A##41, A##42, A##43, A##44);   \
        TESSARN_KECCAK_THETA_D(d0, c4, c1)                                                       \
        TESSARN_KECCAK_THETA_D(d1, c0, c2)                                                       \
        TESSARN_KECCAK_THETA_D(d2, c1, c3)                                                       \
        TESSARN_KECCAK_THETA_D(d3, c2, c4)                                                       \
        TESSARN_KECCAK_THETA_D(d4, c3, c0)                                                       \
        const TESSARN_KECCAK_LANE b00 = TESSARN_KECCAK_THETA(A##00, d0);                         \
        const TESSARN_KECCAK_LANE b10 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##11, d1), 44); \
        const TESSARN_KECCAK_LANE b20 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##22, d2), 43); \
        const TESSARN_KECCAK_LANE b30 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##33, d3), 21); \
        const TESSARN_KECCAK_LANE b40 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##44, d4), 14); \
        E##00 = TESSARN_KECCAK_XOR(TESSARN_KECCAK_CHI(b00, b10, b20), rc);                       \
        E##10 = TESSARN_KECCAK_CHI(b10, b20, b30);                                               \
        E##20 = TESSARN_KECCAK_CHI(b20, b30, b40);                                               \
        E##30 = TESSARN_KECCAK_CHI(b30, b40, b00);                                               \
        E##40 = TESSARN_KECCAK_CHI(b40, b00, b10);                                               \
        const TESSARN_KECCAK_LANE b01 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##30, d3), 28); \
        const TESSARN_KECCAK_LANE b11 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##41, d4), 20); \
        const TESSARN_KECCAK_LANE b21 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##02, d0), 3);  \
        const TESSARN_KECCAK_LANE b31 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##13, d1), 45); \
        const TESSARN_KECCAK_LANE b41 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##24, d2), 61); \
        E##01 = TESSARN_KECCAK_CHI(b01, b11, b21);                                               \
        E##11 = TESSARN_KECCAK_CHI(b11, b21, b31);                                               \
        E##21 = TESSARN_KECCAK_CHI(b21, b31, b41);                                               \
        E##31 = TESSARN_KECCAK_CHI(b31, b41, b01);                                               \
        E##41 = TESSARN_KECCAK_CHI(b41, b01, b11);                                               \
        const TESSARN_KECCAK_LANE b02 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##10, d1), 1);  \
        const TESSARN_KECCAK_LANE b12 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##21, d2), 6);  \
        const TESSARN_KECCAK_LANE b22 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##32, d3), 25); \
        const TESSARN_KECCAK_LANE b32 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##43, d4), 8);  \
        const TESSARN_KECCAK_LANE b42 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##04, d0), 18); \
        E##02 = TESSARN_KECCAK_CHI(b02, b12, b22);                                               \
        E##12 = TESSARN_KECCAK_CHI(b12, b22, b32);                                               \
        E##22 = TESSARN_KECCAK_CHI(b22, b32, b42);                                               \
        E##32 = TESSARN_KECCAK_CHI(b32, b42, b02);                                               \
        E##42 = TESSARN_KECCAK_CHI(b42, b02, b12);                                               \
        const TESSARN_KECCAK_LANE b03 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##40, d4), 27); \
        const TESSARN_KECCAK_LANE b13 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##01, d0), 36); \
        const TESSARN_KECCAK_LANE b23 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##12, d1), 10); \
        const TESSARN_KECCAK_LANE b33 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##23, d2), 15); \
        const TESSARN_KECCAK_LANE b43 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##34, d3), 56); \
        E##03 = TESSARN_KECCAK_CHI(b03, b13, b23);                                               \
        E##13 = TESSARN_KECCAK_CHI(b13, b23, b33);                                               \
        E##23 = TESSARN_KECCAK_CHI(b23, b33, b43);                                               \
        E##33 = TESSARN_KECCAK_CHI(b33, b43, b03);                                               \
        E##43 = TESSARN_KECCAK_CHI(b43, b03, b13);                                               \
        const TESSARN_KECCAK_LANE b04 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##20, d2), 62); \
        const TESSARN_KECCAK_LANE b14 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##31, d3), 55); \
        const TESSARN_KECCAK_LANE b24 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##42, d4), 39); \
        const TESSARN_KECCAK_LANE b34 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##03, d0), 41); \
        const TESSARN_KECCAK_LANE b44 = TESSARN_KECCAK_ROL(TESSARN_KECCAK_THETA(A##14, d1), 2);  \
        E##04 = TESSARN_KECCAK_CHI(b04, b14, b24);                                               \
        E##14 = TESSARN_KECCAK_CHI(b14, b24, b34);                                               \
        E##24 = TESSARN_KECCAK_CHI(b24, b34, b44);                                               \
        E##34 = TESSARN_KECCAK_CHI(b34, b44, b04);                                               \
        E##44 = TESSARN_KECCAK_CHI(b44, b04, b14);                                               \
    }

// The state's 25 lanes P##xy from or to words[x + 5y], one row y a line.
// clang-format off
#define TESSARN_KECCAK_FOR_LANES(P, DO)                                   \
    DO(P##00, 0) DO(P##10, 1) DO(P##20, 2) DO(P##30, 3) DO(P##40, 4)      \
    DO(P##01, 5) DO(P##11, 6) DO(P##21, 7) DO(P##31, 8) DO(P##41, 9)      \
    DO(P##02, 10) DO(P##12, 11) DO(P##22, 12) DO(P##32, 13) DO(P##42, 14) \
    DO(P##03, 15) DO(P##13, 16) DO(P##23, 17) DO(P##33, 18) DO(P##43, 19) \
    DO(P##04, 20) DO(P##14, 21) DO(P##24, 22) DO(P##34, 23) DO(P##44, 24)
// clang-format on
