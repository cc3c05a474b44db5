// How much tessarn-cli takes: encrypt a message of at most kMaxMessage bytes,
// decrypt any cipher text that encrypt makes of one.
#pragma once

#include "core/message.h"

#include <cstddef>

namespace tessarn::cli {

/// The message as the memo takes it, with its line breaks as CR LF (UTF-8
/// bytes). Its cipher text is more than eight times as long.
inline constexpr std::size_t kMaxMessage = std::size_t(64) << 20;

/// The longest cipher text that encrypt makes of a message within the limit,
/// without white space.
inline std::size_t maxCipherText() {
    return static_cast<std::size_t>(core::longestCipherText(kMaxMessage));
}

}  // namespace tessarn::cli
