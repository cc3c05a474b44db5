// How much work each long operation is, in one unit that every step shares:
// one PBKDF2-HMAC-SHA512 iteration, or what takes as long. The progress bar
// weights the steps of an operation by it, and the PIM estimate turns it into
// seconds.
#pragma once

#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::core {

using crypto::Text;

/// The two salts of "Initialize Keys" are derived side by side when it pays.
bool saltsInParallel(std::int32_t n);

/// The steps of "Initialize Keys" at PIM n.
struct CalcWork {
    std::uint64_t salts = 0, firstLoop = 0, secondLoop = 0, finalKey = 0, rest = 0;
    std::uint64_t total() const { return salts + firstLoop + secondLoop + finalKey + rest; }
};
CalcWork calcWorkOf(std::int32_t n);
inline std::uint64_t calcWork(std::int32_t n) {
    return calcWorkOf(n).total();
}
/// One cipher layer over an input text of the given length.
std::uint64_t cipherLayerWork(std::size_t inLength, bool encrypt);
/// Three cipher layers over a memo text of the given length.
std::uint64_t encryptWork(std::size_t textLength);
std::uint64_t decryptWork(std::size_t textLength);
/// The two profile keys of a PIN (Add/Update and Load).
std::uint64_t profileKeysWork(std::int32_t pin);
/// Sealing a plain record of the given length, and opening a profile text.
std::uint64_t profileSealWork(std::int32_t pin, std::size_t recordLength);
std::uint64_t profileOpenWork(std::int32_t pin, std::size_t textLength);
/// The profile's own PIM for "Initialize Keys".
inline constexpr std::int32_t kProfilePimValue = 3333;

/// The number a handler would read from a text, or `otherwise` where it would
/// raise the conversion error; for planning work before the handler gets there.
std::int32_t numberOr(const Text& text, std::int32_t otherwise);

}  // namespace tessarn::core
