// The unit-level values that live beside the main window for the whole run.
#pragma once

#include "crypto/codepage.h"
#include "crypto/secure.h"

namespace tessarn::app {

using crypto::Text;

struct Unit1 {
    // 8-bit texts in the ANSI code page; they hold ASCII only.
    crypto::SecureString SubKey2;
    crypto::SecureString SubKey3;
    crypto::SecureString KeyStyleCode = "0";
    bool KeysInitialized = false;

    bool operator==(const Unit1&) const = default;
};

/// The unit-level texts to and from window texts, through the ANSI code page.
inline Text unitText(const crypto::SecureString& value) {
    return crypto::bytesToText(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
}
inline crypto::SecureString unitValue(const Text& text) {
    const crypto::Bytes bytes = crypto::textToBytes(text);
    return crypto::SecureString(bytes.begin(), bytes.end());
}

}  // namespace tessarn::app
