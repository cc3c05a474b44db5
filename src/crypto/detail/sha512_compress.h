// The SHA-512 compression function of the PBKDF2 core, in one implementation
// per instruction set (each in a file of its own: sha512_portable.cpp,
// sha512_avx2.cpp, sha512_avx512.cpp), and their table for the choice among
// them at run time (cpu_variants.h).
//
// Every implementation computes exactly FIPS 180-4's compression. Its block is
// 16 native words that hold the big-endian message words (the convention of
// CryptoPP::SHA512::Transform). Beside the single compression each offers the
// inner loop of PBKDF2-HMAC-SHA-512, where the two compressions of an
// iteration read the saved keyed states in place and write their digest
// straight into the next block.
#pragma once

#include "crypto/detail/cpu_variants.h"

#include <cstdint>

namespace tessarn::crypto::detail {

/// out = the state after compressing block into in. out may be in or block:
/// both are read whole before out is written.
using Sha512Compress = void (*)(const std::uint64_t* in, const std::uint64_t* block,
                                std::uint64_t* out);

/// n iterations of PBKDF2-HMAC-SHA-512 from the saved states inner and outer
/// (after K0^ipad and K0^opad): block holds U_j in words 0..7 and the fixed
/// padding of a 64-byte message after a block in words 8..15; each iteration
/// replaces U_j by U_j+1 and xors it into acc[0..7].
using Sha512Chain = void (*)(const std::uint64_t* inner, const std::uint64_t* outer,
                             std::uint64_t* block, std::uint64_t* acc, std::int64_t n);

enum class Sha512Variant {
    Portable,  // plain C++, any processor
    Avx2,      // AVX2 message schedule, BMI2 rotations in the rounds
    Avx512     // AVX-512VL message schedule (rotations and three-way xor in one)
};
inline constexpr Sha512Variant kSha512Variants[] = {Sha512Variant::Portable, Sha512Variant::Avx2,
                                                    Sha512Variant::Avx512};

struct Sha512Implementation {
    Sha512Variant variant;
    const char* name;
    CpuFeature needs;
    Sha512Compress compress;
    Sha512Chain chain;
};

/// Every variant's implementation. The PBKDF2 core takes one at construction
/// (pbkdf2core.h): the fastest, unless a test or benchmark names another.
const CpuVariants<Sha512Implementation>& sha512Variants() noexcept;

/// The compression leaves its message schedule, derived from a maybe secret
/// message, in its stack frame: wiping it there after every call would cost a
/// sixth of the call. A caller that is done with its compressions calls this
/// instead, from the frame that made them: it wipes the stack below that frame,
/// where the compressions' frames were.
void burnStack() noexcept;

// The implementations, each defined in its own file; those for an instruction
// set the compiler cannot target are absent (their Implementation's functions
// are then never called).
extern const Sha512Implementation kSha512Portable;
extern const Sha512Implementation kSha512Avx2;
extern const Sha512Implementation kSha512Avx512;

}  // namespace tessarn::crypto::detail
