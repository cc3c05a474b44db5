// Base64 of the standard alphabet, strict both ways: the header uses it
// without padding, the armor with it. Decoding accepts only the canonical
// form, the one text that encodes the bytes, so that no second spelling of a
// message exists.
#pragma once

#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarn::age {

enum class Padding { None, Required };

/// Appends the encoding of the bytes to `out`.
void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size, Padding padding);
std::string base64(const std::uint8_t* data, std::size_t size, Padding padding = Padding::None);

/// Encodes into `out`, which has room for base64Length(size, padding) characters.
void encodeBase64To(char* out, const std::uint8_t* data, std::size_t size, Padding padding);

/// Decodes canonical base64 into `out`, which has room for text.size() / 4 * 3
/// + 2 bytes: the number of bytes, or kNotBase64.
inline constexpr std::size_t kNotBase64 = static_cast<std::size_t>(-1);
std::size_t decodeBase64To(std::string_view text, Padding padding, std::uint8_t* out);

/// Decodes canonical base64 and appends the bytes to `out`; false (and `out`
/// as it was) for a character outside the alphabet, a misplaced or missing
/// '=', a length no encoding has, or unused bits that are not zero.
bool decodeBase64(std::string_view text, Padding padding, crypto::Bytes& out);

/// The length of the encoding of `size` bytes.
constexpr std::size_t base64Length(std::size_t size, Padding padding) noexcept {
    return padding == Padding::Required ? (size + 2) / 3 * 4 : (size * 4 + 2) / 3;
}

}  // namespace tessarn::age
