// How the PBKDF2 core spreads the blocks of a long key over threads. Only the
// tests change it, to compare the threaded and the sequential computation on
// inputs too small to cross the automatic threshold.
#pragma once

namespace tessarn::crypto::detail {

enum class Pbkdf2Threading {
    Automatic,   // threads when the process may use several cores and the work is large
    Sequential,  // never
    Parallel     // whenever the key has more than one block
};

/// Returns the previous policy. Process-wide.
Pbkdf2Threading setPbkdf2Threading(Pbkdf2Threading policy) noexcept;

}  // namespace tessarn::crypto::detail
