// Words of a digest's message and state to and from bytes in the digest's own
// byte order. Each compiles to one load or store and at most one byte swap.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tessarn::crypto::detail {

template <class W>
W byteSwap(W w) noexcept {
    if constexpr (sizeof(W) == 8)
        return __builtin_bswap64(w);
    else
        return __builtin_bswap32(w);
}

template <class W>
W loadWord(const std::uint8_t* p, bool bigEndian) noexcept {
    W w;
    std::memcpy(&w, p, sizeof w);
    return bigEndian == (std::endian::native == std::endian::big) ? w : byteSwap(w);
}

template <class W>
void storeWord(std::uint8_t* p, W w, bool bigEndian) noexcept {
    if (bigEndian != (std::endian::native == std::endian::big)) w = byteSwap(w);
    std::memcpy(p, &w, sizeof w);
}

}  // namespace tessarn::crypto::detail
