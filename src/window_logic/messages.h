// What the message crypter makes of a text's length, from its layer table.
#pragma once

#include "core/message.h"
#include "i18n/translate.h"
#include "window_logic/window_state.h"

#include <string_view>

namespace tessarn::crypter {

/// The radio button (Algo1..Algo7) that selects a choice.
app::Control radioOf(core::Choice choice);

/// The status texts of Encrypt and Decrypt, at the start of a press and once
/// it has finished.
inline constexpr i18n::Text kEncryptStarting =
    TESSARN_TEXT("Status", "Starting Textencryption. please wait...");
inline constexpr i18n::Text kEncryptFinished = TESSARN_TEXT("Status", "Textencryption finished.");
inline constexpr i18n::Text kDecryptStarting =
    TESSARN_TEXT("Status", "Starting Textdeciphering. Please wait");
inline constexpr i18n::Text kDecryptFinished = TESSARN_TEXT("Status", "Deciphering finished.");
/// The busy panel's names of Encrypt and Decrypt.
inline constexpr i18n::Text kEncrypting = TESSARN_TEXT("Operation", "Encrypting the message");
inline constexpr i18n::Text kDecrypting = TESSARN_TEXT("Operation", "Decrypting the message");

}  // namespace tessarn::crypter
