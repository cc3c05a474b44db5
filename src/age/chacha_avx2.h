// ChaCha20 (RFC 8439) eight blocks at a time in AVX2 registers, one state
// word of all eight blocks to a register, with Poly1305's blocks of the
// cipher text run between its rounds: the MAC's multiplications use the
// scalar units while the rounds use the vector units.
#pragma once

#include "age/poly1305.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::age::detail {

/// Whether this build holds the loop and this processor runs it.
bool chachaAvx2Runs() noexcept;

/// out = in XOR the key stream from block `counter` on (size bytes; out may
/// be in). With a MAC, the cipher text goes through it as updatePadded()
/// takes it: in when opening, out when sealing.
void chachaAvx2(const std::uint32_t key[8], const std::uint8_t nonce[12], std::uint32_t counter,
                std::uint8_t* out, const std::uint8_t* in, std::size_t size, Poly1305* mac,
                bool sealing);

}  // namespace tessarn::age::detail
