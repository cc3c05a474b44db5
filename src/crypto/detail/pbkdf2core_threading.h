// How the PBKDF2 core spreads the blocks of a long key over threads. The
// product derives with Automatic; the tests compare the threaded and the
// sequential computation on inputs too small to cross the automatic threshold.
#pragma once

namespace tessarn::crypto::detail {

enum class Pbkdf2Threading {
    Automatic,   // threads when the process may use several cores and the work is large
    Sequential,  // never
    Parallel     // whenever the key has more than one block
};

}  // namespace tessarn::crypto::detail
