// Conversion between window texts (UTF-16) and the bytes a component holds.
#pragma once

#include "crypto/secure.h"

#include <string_view>

namespace tessarn::crypto {

/// 0 is Windows-1252: this platform has no ANSI code page, and Windows-1252
/// keeps texts, keys and cipher text interchangeable with Western Windows
/// systems. 65001 is UTF-8; any other number names that Windows code page.
inline constexpr int kAnsiCodePage = 0;
inline constexpr int kUtf8CodePage = 65001;

/// Windows-1252, by either of its numbers: one byte a character, and every
/// byte one character.
inline constexpr bool isAnsiCodePage(int codePage) {
    return codePage == kAnsiCodePage || codePage == 1252;
}

/// Throws EIPCCore(kInvalidSettingValue) when the code page cannot be used here.
void checkCodePage(int codePage);

/// The UTF-16 units of a text that a component takes in: those before the
/// first U+0000. Length checks on secrets count these, not the whole text.
std::size_t componentTextLength(const Text& text);

/// Stops at the first U+0000; a character the code page lacks becomes '?'.
Bytes textToBytes(const Text& text, int codePage = kAnsiCodePage);

/// The characters of a text (up to its first U+0000) that textToBytes turns
/// into '?' in the ANSI code page because it lacks them; a surrogate pair is
/// one character. One pass over the text, which ends at the U+0000.
struct LackingCharacters {
    std::size_t count = 0;
    Text first;           // the first of them (one or two UTF-16 units)
    std::size_t end = 0;  // where the text ends: its first U+0000, or its length
};
LackingCharacters charactersLackingInAnsi(std::u16string_view text);

/// The Windows-1252 byte of a character (U+0000 to U+10FFFF), or -1 when
/// the code page lacks it.
int ansiByteOf(char32_t c);
/// The character of a Windows-1252 byte.
char16_t ansiCharacterOf(std::uint8_t b);

/// Keeps every byte, 0x00 included.
Text bytesToText(const std::uint8_t* data, std::size_t size, int codePage = kAnsiCodePage);
inline Text bytesToText(const Bytes& bytes, int codePage = kAnsiCodePage) {
    return bytesToText(bytes.data(), bytes.size(), codePage);
}

/// Windows-1252 bytes straight to UTF-8, appended to `out`: what
/// utf16ToUtf8(bytesToText(...)) gives, without the UTF-16 text between.
void appendAnsiAsUtf8(const std::uint8_t* data, std::size_t size, std::string& out);

/// UTF-8 <-> UTF-16 for the edges (terminal, exception messages, Qt strings).
std::string utf16ToUtf8(const Text& text);
/// The same, appended to `out`: at most 3 * text.size() bytes more, so that
/// output holding a secret is built in one buffer reserved beforehand, with
/// no copy in between.
void appendUtf8(const Text& text, SecureString& out);
Text utf8ToUtf16(const std::string& text);
/// Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF):
/// exactly the texts that utf8ToUtf16 takes without a U+FFFD replacement.
bool isValidUtf8(const char* text, std::size_t size);
inline bool isValidUtf8(const std::string& text) {
    return isValidUtf8(text.data(), text.size());
}

}  // namespace tessarn::crypto
