// The text-to-number rules of the window's fields, under the names the
// handlers use.
#pragma once

#include "app/window_state.h"
#include "core/convert.h"

namespace tessarn::app {

using core::EConvertError;
using core::IntToStr;
using core::StrToInt;
using core::TryStrToInt;
using core::widen;

}  // namespace tessarn::app
