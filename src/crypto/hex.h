#pragma once

#include "crypto/secure.h"

namespace tessarn::crypto {

/// Upper-case hex, two characters per byte, high nibble first.
Bytes hexEncode(const std::uint8_t* data, std::size_t size);
inline Bytes hexEncode(const Bytes& b) {
    return hexEncode(b.data(), b.size());
}

/// Lenient decoding: a pair that is not two hex digits gives 0xFF, a lone last
/// character gives 0xFF; nothing is skipped, n characters give ceil(n/2) bytes.
Bytes hexDecode(const std::uint8_t* data, std::size_t size);
inline Bytes hexDecode(const Bytes& b) {
    return hexDecode(b.data(), b.size());
}

/// The same, appended to `out`: a cipher text of hundreds of megabytes is
/// converted chunk by chunk into one buffer, with no buffer per chunk.
void hexEncodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out);
void hexDecodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out);

}  // namespace tessarn::crypto
