// The PIM estimate's calibration: one real "Initialize Keys" on this computer.
#pragma once

#include "core/pim_estimate.h"

#include <cstdint>

namespace tessarn::core {

/// Seconds that one real "Initialize Keys" at PIM `pim` takes on this
/// computer, run on a component set of its own (the salts, both loops, the
/// final derivation and the shaping, as the user's press runs them).
double secondsOfInitializeKeys(std::int32_t pim);
/// The PIM of that run for the estimate beside the PIM: big enough that the
/// salts are derived side by side as at every larger PIM, short enough to run
/// at start without the user waiting for it (bench_keygen times it against
/// its limit).
inline constexpr std::int32_t kCalibrationPim = 1000;
/// The estimate from one such run.
PimTimeEstimate measurePimTimes();

}  // namespace tessarn::core
