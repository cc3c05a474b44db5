// What the message crypter makes of a text's length, from its layer table.
#pragma once

#include "core/message.h"

namespace tessarn::crypter {

/// The number of hex digits of the cipher text that Encrypt with choice 1..7
/// (Algo1..Algo7) makes of a memo whose text is `bytes` bytes in the
/// components' code page. 0 for a choice outside 1..7.
using core::cipherTextLength;
/// The longest of them over the seven choices: every cipher text that Encrypt
/// makes of at most `bytes` bytes is at most this long.
using core::longestCipherText;

}  // namespace tessarn::crypter
