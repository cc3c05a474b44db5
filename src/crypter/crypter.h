// What the message crypter makes of a text's length, from its layer table.
#pragma once

#include "app/window_state.h"
#include "core/message.h"

#include <string_view>

namespace tessarn::crypter {

/// The number of hex digits of the cipher text that Encrypt with choice 1..7
/// (Algo1..Algo7) makes of a memo whose text is `bytes` bytes in the
/// components' code page. 0 for a choice outside 1..7.
using core::cipherTextLength;
/// The longest of them over the seven choices: every cipher text that Encrypt
/// makes of at most `bytes` bytes is at most this long.
using core::longestCipherText;

/// The radio button (Algo1..Algo7) that selects a choice.
app::Control radioOf(core::Choice choice);

/// The status texts of Encrypt and Decrypt, at the start of a press and once
/// it has finished.
inline constexpr std::u16string_view kEncryptStarting = u"Starting Textencryption. please wait...";
inline constexpr std::u16string_view kEncryptFinished = u"Textencryption finished.";
inline constexpr std::u16string_view kDecryptStarting = u"Starting Textdeciphering. Please wait";
inline constexpr std::u16string_view kDecryptFinished = u"Deciphering finished.";

}  // namespace tessarn::crypter
