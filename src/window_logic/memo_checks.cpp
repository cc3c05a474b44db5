/*
 * Examines a memo held as UTF-16 units or as Windows-1252 bytes: one generic armor search serves
 * both forms, while the loss count treats each separately.
 */
#include "window_logic/memo_checks.h"

#include "age/armor_in_text.h"

#include <cstring>
#include <optional>

namespace tessarn::crypter {
namespace {

using Bytes = std::span<const std::uint8_t>;

}  // namespace

bool holdsArmor(const app::MemoText& memo) {
    return std::visit([](const auto& units) { return age::findArmor(units).has_value(); }, memo);
}

crypto::Bytes armorOf(const app::MemoText& memo) {
    return std::visit(
        [](const auto& units) {
            const std::optional<age::ArmorPlace> place = age::findArmor(units);
            return place ? age::armorBytes(units, *place) : crypto::Bytes();
        },
        memo);
}

MemoLoss lossOf(const app::MemoText& memo) {
    if (const auto* units = std::get_if<std::u16string_view>(&memo))
        return {units->size(), crypto::charactersLackingInAnsi(*units)};
    // Windows-1252 has every character of its bytes: only a 0x00 loses text.
    const Bytes ansi = std::get<Bytes>(memo);
    // An empty span may hold a null pointer, which memchr must not get. For the bytes 41 42 00 43
    // the end becomes 2 and the size 4, so endsAtNul holds; with no zero both are equal.
    const void* nul = ansi.empty() ? nullptr : std::memchr(ansi.data(), 0, ansi.size());
    MemoLoss loss{ansi.size(), {}};
    loss.lacking.end =
        nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - ansi.data())
            : ansi.size();
    return loss;
}

}  // namespace tessarn::crypter
