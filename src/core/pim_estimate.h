// How long "Initialize Keys" takes at a PIM on this computer, as the window
// shows it beside the PIM field.
#pragma once

#include "crypto/secure.h"

#include <chrono>
#include <cstdint>

namespace tessarn::core {

using crypto::Text;

/// The time "Initialize Keys" takes on this computer, from a short run of the
/// PBKDF2 core made once, short enough for the window's start.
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

}  // namespace tessarn::core
