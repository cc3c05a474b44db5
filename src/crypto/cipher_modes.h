// The cipher components' modes and paddings, the direction of an operation
// and the generator of padding filler: what the components' users name,
// without the block-mode engine behind them.
#pragma once

#include <cstdint>

namespace tessarn::crypto {

enum TipcTCipherMode_ { cmCBC, cmECB, cmOFB, cmCFB, cmCTS, cm8OFB, cmGCM, cm8CFB };
enum TipcTPaddingMode_ { pmPKCS7, pmZeros, pmNone, pmANSIX923, pmISO10126 };

// Filler of ISO 10126 padding and of an IV drawn for an empty IV property: a
// 32-bit linear congruential generator, one per cipher class, shared by all its
// instances. Its bytes are predictable, which is harmless for padding: Decrypt
// ignores them and they only have to fill the block. A drawn IV is equally
// predictable; the system always derives its IV from the key password instead.
struct FillerGenerator {
    std::uint32_t state = 0;
    std::uint32_t ivCounter = 0;
    std::uint8_t next() noexcept {
        state = state * 214013u + 2531011u;
        return static_cast<std::uint8_t>(state & 0xFF);
    }
};

enum class CipherDirection { Encrypting, Decrypting };

}  // namespace tessarn::crypto
