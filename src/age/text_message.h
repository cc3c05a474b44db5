// The window's side of the format: a message field's text in, armor out, and
// back. The text travels as UTF-8, every character kept; the passphrase is
// the key text exactly as the Key field shows it, as UTF-8.
#pragma once

#include "age/age.h"
#include "crypto/secure.h"

#include <span>
#include <string>
#include <string_view>

namespace tessarn::age {

using crypto::Text;

/// The key text as the passphrase: its UTF-8 bytes, in storage that is wiped.
crypto::SecureString passphraseOf(const Text& key);

/// A window text as the format carries it: UTF-8, every character kept (a
/// lone surrogate as U+FFFD), in one buffer of its final size.
Bytes utf8OfText(std::u16string_view text);
/// The same of a text in Windows-1252 bytes, one a character.
Bytes utf8OfAnsi(std::span<const std::uint8_t> ansi);
/// The lengths of those, counted without making them.
std::size_t utf8LengthOfText(std::u16string_view text);
std::size_t utf8LengthOfAnsi(std::span<const std::uint8_t> ansi);

/// The armor of a message fed in pieces as ASCII bytes, its lines joined by
/// CR LF as the message field joins them, made in one buffer reserved at its
/// final size: `utf8Size` is the UTF-8 length of the whole message (the armor
/// is the same whatever it says; only its buffer grows when it says too
/// little). A window text is read in pieces of a chunk and each is turned
/// into UTF-8 in a small buffer of its own, wiped: no copy of the whole.
class ArmorBytesWriter {
public:
    ArmorBytesWriter(std::size_t utf8Size, const Text& key, int workFactor = kDefaultWorkFactor,
                     const RandomSource& random = systemRandom());
    ~ArmorBytesWriter();
    ArmorBytesWriter(const ArmorBytesWriter&) = delete;
    ArmorBytesWriter& operator=(const ArmorBytesWriter&) = delete;

    void addUtf8(std::span<const std::uint8_t> utf8);
    /// The text's characters as utf8OfText has them: a surrogate pair split
    /// between two calls is two lone surrogates.
    void addText(std::u16string_view text);
    /// Windows-1252 bytes, one a character.
    void addAnsi(std::span<const std::uint8_t> ansi);
    /// Seals the final chunk; the armor.
    Bytes finish();

private:
    static Encryptor encryptor(ArmorBytesWriter& self, const Text& key, int workFactor,
                               const RandomSource& random);
    void put(const std::uint8_t* data, std::size_t size);

    Bytes m_armor;
    Bytes m_utf8;  // a piece of a window text, as UTF-8
    Encryptor m_encryptor;
};

/// The armor of UTF-8 bytes as ASCII bytes, its lines joined by CR LF as the
/// message field joins them.
Bytes armorBytesOfUtf8(std::span<const std::uint8_t> utf8, const Text& key,
                       int workFactor = kDefaultWorkFactor,
                       const RandomSource& random = systemRandom());

/// The armor of the text as ASCII bytes, its lines joined by CR LF as the
/// message field joins them: the form a message field can keep one byte a
/// character.
Bytes armorBytesOfText(const Text& message, const Text& key, int workFactor = kDefaultWorkFactor,
                       const RandomSource& random = systemRandom());

/// A message's text as the memo keeps it, its lines joined by CR LF (a LF
/// without a CR before it gains one): Windows-1252 bytes, one a character,
/// in the plain bytes' own storage when the code page has every character
/// (no second buffer of the message's size), else UTF-16.
struct MemoMessage {
    bool inAnsi = false;
    Bytes ansi;
    Text text;
};
/// The plain bytes as the memo's text; AgeError(NotText) when they are no
/// UTF-8. The bytes are wiped, or become `ansi`.
MemoMessage memoMessageOf(Bytes& plain);

/// Plain bytes as a window text; AgeError(NotText) when they are no UTF-8.
/// With `memoLineBreaks`, a LF without a CR before it becomes CR LF, as the
/// message field joins its lines. The bytes are wiped either way.
Text textOfPlainBytes(Bytes& plain, bool memoLineBreaks = false);

/// The same armor as a window text.
Text encryptText(const Text& message, const Text& key, int workFactor = kDefaultWorkFactor,
                 const RandomSource& random = systemRandom());

/// The text of the armor that a message field holds (CR LF or LF line ends,
/// other text around it: see findArmor). AgeError on any failure, with
/// nothing of the message kept: NotText when the plain bytes are no UTF-8;
/// BadArmor when the field holds no armor.
Text decryptText(const Text& armor, const Text& key, int maxWorkFactor = kMaxWorkFactor);

/// Whether a message field's text holds armor (see findArmor).
bool isArmoredText(const Text& text);

}  // namespace tessarn::age
