// The SHA-512 compression function of the PBKDF2 core. It has the calling
// convention of CryptoPP::SHA512::Transform (a state of 8 words, a block of 16
// native words that hold the big-endian message words) and computes exactly
// the same function; on processors with AVX-512VL it runs the message schedule
// in vector registers beside the scalar rounds, which frees the integer units
// that bound the rounds.
#pragma once

#include <cryptopp/config_int.h>

namespace tessarn::crypto::detail {

using Sha512Transform = void (*)(CryptoPP::word64* state, const CryptoPP::word64* block);

/// The fastest implementation this processor runs; Crypto++'s where ours cannot run.
Sha512Transform sha512Transform() noexcept;

/// Whether the vector-schedule implementation runs here.
bool sha512VectorScheduleAvailable() noexcept;

/// Only where sha512VectorScheduleAvailable() is true.
void sha512TransformVectorSchedule(CryptoPP::word64* state, const CryptoPP::word64* block);

/// The compression leaves its message schedule, derived from a maybe secret
/// message, in its stack frame: wiping it there after every call would cost a
/// sixth of the call. A caller that is done with its compressions calls this
/// instead, from the frame that made them: it wipes the stack below that frame,
/// where the compressions' frames were.
void burnStack() noexcept;

}  // namespace tessarn::crypto::detail
