// The local arrays of the PBKDF2 core hold keys, pads and chaining values.
#pragma once

#include <cstddef>
#include <cstring>

namespace tessarn::crypto::detail {

// Wipes a local array when its scope ends, also when it ends by an exception.
template <class T, std::size_t N>
struct WipeOnExit {
    T (&array)[N];
    // explicit_bzero is not dropped as a dead store and wipes a word at a time.
    ~WipeOnExit() { ::explicit_bzero(array, sizeof array); }
};

}  // namespace tessarn::crypto::detail
