// The unit-level values that live beside the main window for the whole run.
#pragma once

#include "crypto/secure.h"

namespace tessarn::app {

struct Unit1 {
    // 8-bit texts in the ANSI code page; they hold ASCII only.
    crypto::SecureString SubKey2;
    crypto::SecureString SubKey3;
    crypto::SecureString KeyStyleCode = "0";
    bool KeysInitialized = false;
};

}  // namespace tessarn::app
