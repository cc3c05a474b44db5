// How much work each long operation is, in one unit that every step shares:
// one PBKDF2-HMAC-SHA512 iteration, or what takes as long. The progress bar
// weights the steps of an operation by it, and the PIM estimate turns it into
// seconds.
#pragma once

#include "crypto/secure.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tessarn::app {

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

/// The time "Initialize Keys" takes on this computer, from a short run of the
/// PBKDF2 core (well under 30 ms) made once.
class PimTimeEstimate {
public:
    /// Measures the PBKDF2 core for at most `budget`.
    explicit PimTimeEstimate(std::chrono::milliseconds budget = std::chrono::milliseconds(25));
    /// From a known rate (for tests).
    static PimTimeEstimate fromRate(double unitsPerSecond);
    /// From a real run of "Initialize Keys" at `pim` that took `seconds`:
    /// the work of every step as it really runs here, not PBKDF2's alone.
    static PimTimeEstimate fromRun(std::int32_t pim, double seconds);

    double unitsPerSecond() const { return m_rate; }
    double seconds(std::int32_t pim) const;
    /// "≈ 2.1 s", "≈ 14 s", "≈ 3 min", "< 0.1 s"; empty for a text that is no PIM.
    Text text(const Text& pim) const;

private:
    struct Rate {};
    PimTimeEstimate(Rate, double rate) : m_rate(rate) {}
    double m_rate = 1.0;
};

}  // namespace tessarn::app
