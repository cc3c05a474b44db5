// How long "Initialize Keys" takes on this computer, from one real run.
#include "app/convert.h"
#include "app/headless.h"
#include "app/tessarn.h"
#include "app/unit1.h"
#include "app/work.h"
#include "keygen/keygen.h"

#include <chrono>

namespace tessarn::keygen {

double secondsOfInitializeKeys(std::int32_t pim) {
    // A window of its own with inputs long enough: the user's window, its
    // record and its unit-level values are not touched.
    app::HeadlessFrontEnd window(app::initialWindowState(
        {u"calibration input", u"calibration passphrase", u"calibration buddy list"}));
    app::Unit1 unit;
    app::TTessarn tessarn(window, unit);
    window.state()[app::Control::Iter].text = app::IntToStr(pim);
    const auto start = std::chrono::steady_clock::now();
    tessarn.CalcClick();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

app::PimTimeEstimate measurePimTimes() {
    return app::PimTimeEstimate::fromRun(kCalibrationPim, secondsOfInitializeKeys(kCalibrationPim));
}

}  // namespace tessarn::keygen
