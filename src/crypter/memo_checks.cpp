#include "crypter/memo_checks.h"

#include "age/text_message.h"

#include <algorithm>
#include <cstring>

namespace tessarn::crypter {
namespace {

using crypto::Text;
using Bytes = std::span<const std::uint8_t>;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// isArmoredText decides by a line's first 4 Ki units at most: a head this
// long is read as the whole line would be.
constexpr std::size_t kLineHead = 8 * 1024;

Text textOf(std::u16string_view units, std::size_t at, std::size_t n) {
    return Text(units.substr(at, n));
}
Text textOf(Bytes ansi, std::size_t at, std::size_t n) {
    return crypto::bytesToText(ansi.data() + at, n);
}

// Units are UTF-16 units or Windows-1252 bytes: a byte is a blank, CR or LF
// exactly where its character is.
template <class Units>
bool holdsArmorIn(const Units& memo) {
    const std::size_t size = memo.size();
    const auto lineBreakAt = [&](std::size_t i) {
        return memo[i] == u'\r' && i + 1 < size && memo[i + 1] == u'\n';
    };
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (lineBreakAt(i)) {
            lineStart = ++i + 1;
            continue;
        }
        if (isBlank(memo[i])) continue;
        // The first line that is not blank, up to its line break.
        const std::size_t headEnd = std::min(size, lineStart + kLineHead);
        std::size_t end = std::min(i, headEnd);
        while (end < headEnd && !lineBreakAt(end)) ++end;
        return age::isArmoredText(textOf(memo, lineStart, end - lineStart));
    }
    return false;
}

}  // namespace

bool holdsArmor(const app::MemoText& memo) {
    return std::visit([](const auto& units) { return holdsArmorIn(units); }, memo);
}

MemoLoss lossOf(const app::MemoText& memo) {
    if (const auto* units = std::get_if<std::u16string_view>(&memo))
        return {units->size(), crypto::charactersLackingInAnsi(*units)};
    // Windows-1252 has every character of its bytes: only a 0x00 loses text.
    const Bytes ansi = std::get<Bytes>(memo);
    const void* nul = ansi.empty() ? nullptr : std::memchr(ansi.data(), 0, ansi.size());
    MemoLoss loss{ansi.size(), {}};
    loss.lacking.end =
        nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - ansi.data())
            : ansi.size();
    return loss;
}

}  // namespace tessarn::crypter
