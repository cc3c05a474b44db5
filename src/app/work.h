// The progress weights and the PIM estimate, under the names the handlers and
// the front ends use.
#pragma once

#include "core/pim_estimate.h"
#include "core/progress_weights.h"

namespace tessarn::app {

using core::calcWork;
using core::CalcWork;
using core::calcWorkOf;
using core::cipherLayerWork;
using core::decryptWork;
using core::encryptWork;
using core::kProfilePimValue;
using core::numberOr;
using core::PimTimeEstimate;
using core::profileKeysWork;
using core::profileOpenWork;
using core::profileSealWork;
using core::saltsInParallel;

}  // namespace tessarn::app
