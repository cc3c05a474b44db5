// Buddy profiles: the plain record, the inputs derived from the PIN, buddy
// names and their paths, and the three procedures that seal and open a
// profile through the window state.
#pragma once

#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/secure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessarn::app {
class TTessarn;
}

namespace tessarn::contacts {

using crypto::Text;

// The procedures work on the window state of the given window. Each ends at
// the first failure, leaving what it changed so far (the callers decide what
// must not stay on screen).

/// Puts the two profile keys into I and K, "3333" into Iter, selects Paranoia
/// and runs "Initialize Keys".
void setupProfileKeys(app::TTessarn& window);
/// Profile key setup, then the memo (the plain record) through nine layers.
/// A PIN that runs no iteration raises EWeakPin before anything changes.
void sealProfile(app::TTessarn& window);
/// Profile key setup, then the memo (the file's text) back through nine layers.
void openProfile(app::TTessarn& window);

}  // namespace tessarn::contacts
