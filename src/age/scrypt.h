// scrypt (RFC 7914) with r = 8 and p = 1, as the format's stanza takes it: the
// Salsa20/8 core in SSE2 registers, each block held with its diagonals in
// the registers' lanes so that a round needs no gathering of words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessarn::age {

/// key (keySize bytes) = scrypt(passphrase, salt, N = 2^workFactor, r = 8,
/// p = 1), workFactor at most 32. Takes 2^workFactor KiB, or throws
/// std::bad_alloc.
void scryptR8(std::uint8_t* key, std::size_t keySize, const std::uint8_t* passphrase,
              std::size_t passphraseSize, const std::uint8_t* salt, std::size_t saltSize,
              int workFactor);

}  // namespace tessarn::age
