// Wipe steps that tests pass to a wipe: a pause of their own after each pass
// (none unless given) and a look at each step.
#pragma once

#include "core/profile_wipe.h"

#include <functional>

namespace tessarn::test {

struct TestWipeSteps final : core::WipeSteps {
    std::function<void(int pass)> onPause;
    std::function<void(core::WipeStep step)> onStep;

    void pause(int pass) override {
        if (onPause) onPause(pass);
    }
    void reached(core::WipeStep step) override {
        if (onStep) onStep(step);
    }
};

}  // namespace tessarn::test
