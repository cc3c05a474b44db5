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
/// The same into 2 * size bytes at out: loops that encode a digest on every
/// pass write into one buffer, with no allocation per pass.
void hexEncodeTo(const std::uint8_t* data, std::size_t size, std::uint8_t* out) noexcept;
void hexEncodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out);
void hexDecodeAppend(const std::uint8_t* data, std::size_t size, Bytes& out);

}  // namespace tessarn::crypto
