// The memo's text as a front end holds it, read in place: a cipher text in
// the memo may be hundreds of megabytes, and what a press checks of it must
// not copy it on the window's thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace tessarn::app {

/// The memo's UTF-16 units, or its Windows-1252 bytes, one a character (a
/// memo set by FrontEnd::setMemoBytes): the same text either way, U+0000
/// included. Valid until the memo is next written.
using MemoText = std::variant<std::u16string_view, std::span<const std::uint8_t>>;

}  // namespace tessarn::app
