// The local arrays of the PBKDF2 core hold keys, pads and chaining values.
#pragma once

#include "crypto/secure.h"

#include <cstddef>

namespace tessarn::crypto::detail {

// Wipes a local array when its scope ends, also when it ends by an exception.
template <class T, std::size_t N>
struct WipeOnExit {
    T (&array)[N];
    ~WipeOnExit() { wipe(array); }
};

}  // namespace tessarn::crypto::detail
