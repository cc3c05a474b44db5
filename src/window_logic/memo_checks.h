// What Encrypt and Decrypt check of the memo when they are pressed, on the
// window's thread: both read the memo in place, up to where the answer is
// known.
#pragma once

#include "crypto/codepage.h"
#include "window_logic/memo_text.h"

#include <cstddef>

namespace tessarn::crypter {

/// Whether the memo holds age armor: a BEGIN line anywhere (see
/// age::findArmor), whatever text stands around it.
bool holdsArmor(const app::MemoText& memo);
/// The armor's lines of the memo, as the reader takes them; empty when it
/// holds none. A copy of those lines only, not of the memo.
crypto::Bytes armorOf(const app::MemoText& memo);

/// What the seven choices lose of the memo: the text after its first U+0000
/// (where lacking.end says), and the characters before it that Windows-1252
/// lacks. One pass, up to the U+0000.
struct MemoLoss {
    std::size_t size = 0;  // the memo's length in UTF-16 units
    crypto::LackingCharacters lacking;
    bool endsAtNul() const { return lacking.end < size; }
};
MemoLoss lossOf(const app::MemoText& memo);

}  // namespace tessarn::crypter
