// How long "Initialize Keys" takes on this computer, from one real run.
#include "core/components.h"
#include "core/convert.h"
#include "core/keys.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "keygen/keygen.h"

#include <chrono>

namespace tessarn::keygen {

double secondsOfInitializeKeys(std::int32_t pim) {
    // A component set of its own with inputs long enough and the special
    // characters a window starts with: the user's window, its instances and
    // its unit-level values are not touched.
    core::Components components;
    const core::KeyInputs in{u"calibration input",
                             u"calibration passphrase",
                             core::IntToStr(pim),
                             {u" ", u" ", u" ", u" ", u" ", u" "},
                             std::nullopt};
    const auto start = std::chrono::steady_clock::now();
    static_cast<void>(core::deriveKeys(components, in));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

core::PimTimeEstimate measurePimTimes() {
    return core::PimTimeEstimate::fromRun(kCalibrationPim,
                                          secondsOfInitializeKeys(kCalibrationPim));
}

}  // namespace tessarn::keygen
