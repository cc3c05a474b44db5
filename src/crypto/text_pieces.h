// A window text read in place in pieces of a bounded size: a message of
// hundreds of megabytes is converted and passed on a piece at a time, never
// as one copy of the whole.
#pragma once

#include "crypto/utf16.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tessarn::crypto {

/// Hands `text` to `piece` in consecutive parts of at most `units` UTF-16
/// units each (two where `units` is 1 and a surrogate pair comes), in order.
/// A surrogate pair is one character and always stays in one part; a lone
/// surrogate is a part's unit like any other. Nothing is called for an empty
/// text.
template <class Piece>
void forEachPiece(std::u16string_view text, std::size_t units, Piece&& piece) {
    units = std::max<std::size_t>(units, 1);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(units, text.size() - at);
        if (pairAt(text, at + n - 1)) n = n == 1 ? 2 : n - 1;
        piece(text.substr(at, n));
        at += n;
    }
}

}  // namespace tessarn::crypto
