// What Encrypt and Decrypt check of the memo when they are pressed, on the
// window's thread: both read the memo in place, up to where the answer is
// known.
#pragma once

#include "app/memo_text.h"
#include "crypto/codepage.h"

#include <cstddef>

namespace tessarn::crypter {

/// Whether the memo is age armor: its first line that is not blank (lines
/// end at CR LF; a blank line holds spaces, tabs, CRs and LFs only) is the
/// armor's first line. Reads the blank lines and the start of that line.
bool holdsArmor(const app::MemoText& memo);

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
