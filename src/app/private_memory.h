// The process guard, under the name the window's entry uses.
#pragma once

#include "core/private_memory.h"

namespace tessarn::app {

using core::keepMemoryPrivate;

}  // namespace tessarn::app
