// How long "Initialize Keys" takes on this computer, from one real run.
#include "core/pim_calibration.h"

#include "core/components.h"
#include "core/convert.h"
#include "core/keys.h"

#include <chrono>

namespace tessarn::core {

double secondsOfInitializeKeys(std::int32_t pim) {
    // A component set of its own with inputs long enough and the special
    // characters a window starts with: the user's window, its instances and
    // its unit-level values are not touched.
    Components components;
    const KeyInputs in{u"calibration input",
                       u"calibration passphrase",
                       IntToStr(pim),
                       {u" ", u" ", u" ", u" ", u" ", u" "},
                       std::nullopt};
    const auto start = std::chrono::steady_clock::now();
    static_cast<void>(deriveKeys(components, in));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

PimTimeEstimate measurePimTimes() {
    return PimTimeEstimate::fromRun(kCalibrationPim, secondsOfInitializeKeys(kCalibrationPim));
}

}  // namespace tessarn::core
