/*
 * Turns text into an armored age message with CR LF line ends, and back. On the way in,
 * ArmorBytesWriter converts UTF-16 or Windows-1252 to UTF-8 a piece at a time and feeds its
 * encryptor, whose armor comes back through put into one buffer reserved beforehand; finish must
 * come last and hands that buffer over. On the way out, the armor is found in the text and
 * decrypted in place, and the plain bytes are checked as UTF-8 before they become UTF-16 or
 * Windows-1252. Buffers of plain text are wiped once converted.
 */
#include "age/text_message.h"

#include "age/armor.h"
#include "age/armor_in_text.h"
#include "age/header.h"
#include "crypto/codepage.h"
#include "crypto/text_pieces.h"
#include "crypto/utf16.h"
#include "crypto/utf8.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tessarn::age {

// The UTF-8 form passes through an ordinary string, which does not clear its memory when freed, so
// it is wiped as soon as the secure copy exists.
crypto::SecureString passphraseOf(const Text& key) {
    std::string scratch = crypto::utf16ToUtf8(key);
    crypto::SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

namespace {

// Must agree with putUtf8 for each character: output buffers are sized by this sum and written
// without a bounds check.
std::size_t utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Returns the place after the last byte written; the caller provides the room. U+20AC takes the
// three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC.
std::uint8_t* putUtf8(std::uint8_t* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<std::uint8_t>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<std::uint8_t>(0xC0 | c >> 6);
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<std::uint8_t>(0xE0 | c >> 12);
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<std::uint8_t>(0xF0 | c >> 18);
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
    return out;
}

// Whether the 16 units from p on are ASCII: a whole block is counted and
// narrowed at once.
constexpr std::size_t kBlock = 16;
// The OR of the units is below 0x80 only if each of them is, so one comparison settles the block.
// The caller makes sure that 16 units are there.
bool asciiBlock(const char16_t* p) {
    char16_t any = 0;
    for (std::size_t k = 0; k < kBlock; ++k) any |= p[k];
    return any < 0x80;
}

}  // namespace

// ASCII, most of a message, goes a block at a time.
std::size_t utf8LengthOfText(std::u16string_view text) {
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t size = 0;
    for (std::size_t i = 0; i < n;) {
        // The length test comes first so that asciiBlock never reads past the end. 20 ASCII units
        // go as one block and four single characters; after a block with anything else in it, the
        // walk moves on by one character and tries again from there.
        if (i + kBlock <= n && asciiBlock(p + i)) {
            size += kBlock;
            i += kBlock;
        } else {
            size += utf8Length(crypto::nextUtf16Character(text, i));
        }
    }
    return size;
}

// Windows-1252 has no character beyond the BMP and no surrogate: one unit of
// its text is one character.
std::size_t utf8LengthOfAnsi(std::span<const std::uint8_t> ansi) {
    std::size_t size = 0;
    for (const std::uint8_t b : ansi) size += utf8Length(crypto::ansiCharacterOf(b));
    return size;
}

namespace {

// Writes exactly utf8LengthOfText(text) bytes from at on and returns their end; both functions
// walk the text in the same steps.
std::uint8_t* putUtf8OfText(std::u16string_view text, std::uint8_t* at) {
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (i + kBlock <= n && asciiBlock(p + i)) {
            for (std::size_t k = 0; k < kBlock; ++k) at[k] = static_cast<std::uint8_t>(p[i + k]);
            at += kBlock;
            i += kBlock;
        } else {
            at = putUtf8(at, crypto::nextUtf16Character(text, i));
        }
    }
    return at;
}

std::uint8_t* putUtf8OfAnsi(std::span<const std::uint8_t> ansi, std::uint8_t* at) {
    for (const std::uint8_t b : ansi) {
        if (b < 0x80)
            *at++ = b;
        else
            at = putUtf8(at, crypto::ansiCharacterOf(b));
    }
    return at;
}

// A unit of either becomes at most three bytes of UTF-8 (a surrogate pair,
// two units, four).
constexpr std::size_t kMaxUtf8PerUnit = 3;

}  // namespace

Bytes utf8OfText(std::u16string_view text) {
    Bytes out(utf8LengthOfText(text));
    putUtf8OfText(text, out.data());
    return out;
}

Bytes utf8OfAnsi(std::span<const std::uint8_t> ansi) {
    Bytes out(utf8LengthOfAnsi(ansi));
    putUtf8OfAnsi(ansi, out.data());
    return out;
}

namespace {

// The armor's buffer, reserved at its final size: every line of the armor,
// the first and the last included, gains a CR.
Bytes reservedArmor(std::size_t utf8Size, int workFactor) {
    // An empty message still has one chunk, the final one, with a tag of its own. kChunkSize bytes
    // make one chunk, one byte more makes two.
    const std::size_t chunks = utf8Size == 0 ? 1 : (utf8Size + kChunkSize - 1) / kChunkSize;
    const std::size_t binarySize =
        headerLength(workFactor) + kPayloadNonceSize + utf8Size + chunks * kTagSize;
    // Four columns of base64 carry three bytes, so this is the binary size divided by a line's
    // bytes, rounded up, plus the first and the last line.
    const std::size_t lines =
        (binarySize + kArmorColumns / 4 * 3 - 1) / (kArmorColumns / 4 * 3) + 2;
    Bytes armor;
    armor.reserve(armoredLength(utf8Size, workFactor) + lines);
    return armor;
}

}  // namespace

// utf8Size only sets how much is reserved: a wrong one costs a reallocation or some memory, not
// the content of the armor.
ArmorBytesWriter::ArmorBytesWriter(std::size_t utf8Size, const Text& key, int workFactor,
                                   const RandomSource& random)
    : m_armor(reservedArmor(utf8Size, workFactor)),
      m_encryptor(encryptor(*this, key, workFactor, random)) {}

// Covers a writer given up before finish, for example when the encryptor throws.
ArmorBytesWriter::~ArmorBytesWriter() {
    crypto::wipe(m_utf8);
}

// The sink keeps a reference to the writer, so the writer must stay at its address for as long as
// the encryptor may write.
Encryptor ArmorBytesWriter::encryptor(ArmorBytesWriter& self, const Text& key, int workFactor,
                                      const RandomSource& random) {
    const crypto::SecureString passphrase = passphraseOf(key);
    return Encryptor(
        std::string_view(passphrase.data(), passphrase.size()),
        [&self](const std::uint8_t* d, std::size_t n) { self.put(d, n); }, true, workFactor,
        random);
}

// Counting the LFs first lets the buffer grow once per call, within what was reserved. The three
// bytes "ab" LF grow it by four and arrive as "ab" CR LF.
void ArmorBytesWriter::put(const std::uint8_t* data, std::size_t size) {
    const auto lineFeeds = static_cast<std::size_t>(std::count(data, data + size, '\n'));
    std::size_t at = m_armor.size();
    m_armor.resize(at + size + lineFeeds);
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] == '\n') m_armor[at++] = '\r';
        m_armor[at++] = data[k];
    }
}

// The bytes go on unchecked; any that are not UTF-8 would only be refused on decryption, with
// NotText.
void ArmorBytesWriter::addUtf8(std::span<const std::uint8_t> utf8) {
    m_encryptor.update(utf8.data(), utf8.size());
}

void ArmorBytesWriter::addText(std::u16string_view text) {
    // Room for a piece of kChunkSize units at its longest, so putUtf8OfText needs no check. The
    // same buffer serves each piece.
    m_utf8.resize(kChunkSize * kMaxUtf8PerUnit);
    crypto::forEachPiece(text, kChunkSize, [this](std::u16string_view piece) {
        const std::uint8_t* end = putUtf8OfText(piece, m_utf8.data());
        m_encryptor.update(m_utf8.data(), static_cast<std::size_t>(end - m_utf8.data()));
    });
}

void ArmorBytesWriter::addAnsi(std::span<const std::uint8_t> ansi) {
    m_utf8.resize(kChunkSize * kMaxUtf8PerUnit);
    // Each byte is a character of its own, so the input can be cut anywhere; the last piece takes
    // what is left.
    for (std::size_t at = 0; at < ansi.size(); at += kChunkSize) {
        const std::uint8_t* end =
            putUtf8OfAnsi(ansi.subspan(at, std::min(kChunkSize, ansi.size() - at)), m_utf8.data());
        m_encryptor.update(m_utf8.data(), static_cast<std::size_t>(end - m_utf8.data()));
    }
}

Bytes ArmorBytesWriter::finish() {
    // Before the armor is moved out, because the encryptor may still hand its last bytes to put.
    // The writer is spent afterwards.
    m_encryptor.finish();
    crypto::wipe(m_utf8);
    return std::move(m_armor);
}

Bytes armorBytesOfUtf8(std::span<const std::uint8_t> utf8, const Text& key, int workFactor,
                       const RandomSource& random) {
    ArmorBytesWriter writer(utf8.size(), key, workFactor, random);
    writer.addUtf8(utf8);
    return writer.finish();
}

Bytes armorBytesOfText(const Text& message, const Text& key, int workFactor,
                       const RandomSource& random) {
    // The extra pass over the message for its length is what lets the armor be reserved at its
    // final size.
    ArmorBytesWriter writer(utf8LengthOfText(message), key, workFactor, random);
    writer.addText(message);
    return writer.finish();
}

Text encryptText(const Text& message, const Text& key, int workFactor, const RandomSource& random) {
    const Bytes armor = armorBytesOfText(message, key, workFactor, random);
    // Armor is ASCII, so each byte widens to one UTF-16 unit.
    return Text(armor.begin(), armor.end());
}

// Two passes over the bytes: one to check them and count the text's units,
// one to write the text at its final size.
Text textOfPlainBytes(Bytes& plain, bool memoLineBreaks) {
    const std::uint8_t* s = plain.data();
    const std::size_t n = plain.size();
    std::size_t units = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t at = i;
        const char32_t c = crypto::nextUtf8Character(s, n, i);
        if (c == crypto::kNoUtf8Character) {
            crypto::wipe(plain);
            throw AgeError(Failure::NotText);
        }
        units += c >= 0x10000 ? 2 : 1;
        // The test for at == 0 keeps s[at - 1] inside the buffer. With memoLineBreaks, "a" LF "b"
        // CR LF "c" counts seven units for six bytes: only the first LF gains a CR.
        if (memoLineBreaks && c == '\n' && (at == 0 || s[at - 1] != '\r')) ++units;
    }
    Text text(units, u'\0');
    char16_t* out = text.data();
    for (std::size_t i = 0; i < n;) {
        const std::size_t at = i;
        // The first pass has refused malformed input, so the result needs no check here.
        char32_t c = crypto::nextUtf8Character(s, n, i);
        // Must stay the same condition as in the counting pass, or the writes would run past the
        // text's end.
        if (memoLineBreaks && c == '\n' && (at == 0 || s[at - 1] != '\r')) *out++ = u'\r';
        if (c >= 0x10000) {
            // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose
            // lower ten bits 0x200 give DE00.
            c -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(c);
        }
    }
    crypto::wipe(plain);
    return text;
}

namespace {

// What the plain bytes hold: whether they are UTF-8, the LFs
// without a CR before them, and whether Windows-1252 has every character.
struct PlainCount {
    bool utf8 = true;
    // Means something only while utf8 is true; empty input leaves both true.
    bool ansi = true;
    std::size_t loneLineFeeds = 0;
};

PlainCount countPlain(const std::uint8_t* s, std::size_t n) {
    PlainCount count;
    for (std::size_t i = 0; i < n;) {
        const std::size_t at = i;
        const char32_t c = crypto::nextUtf8Character(s, n, i);
        if (c == crypto::kNoUtf8Character) return {false, false, 0};
        if (c == '\n' && (at == 0 || s[at - 1] != '\r')) ++count.loneLineFeeds;
        // No early return here: the rest must still be checked as UTF-8 and its lone LFs counted.
        if (c >= 0x80 && crypto::ansiByteOf(c) < 0) count.ansi = false;
    }
    return count;
}

// Windows-1252 is never longer than UTF-8, a CR before a lone LF adds one:
// with the plain bytes moved up by the CRs to come, the text is written from
// the buffer's start and never overtakes what is still to be read.
void toAnsiInPlace(Bytes& plain, const PlainCount& count) {
    // Needs a count taken from these same bytes with ansi true; otherwise the lift would be wrong
    // or ansiByteOf would give no byte.
    const std::size_t n = plain.size();
    const std::size_t lift = count.loneLineFeeds;
    plain.resize(n + lift);
    std::uint8_t* s = plain.data();
    if (lift > 0 && n > 0) std::memmove(s + lift, s, n);
    std::size_t out = 0;
    // The previous character's first byte as it was read. Looking back at s[i - 1] would not do,
    // since the output may have overwritten it by then.
    std::uint8_t before = 0;
    for (std::size_t i = lift; i < n + lift;) {
        const std::uint8_t first = s[i];
        const char32_t c = crypto::nextUtf8Character(s, n + lift, i);
        if (c == '\n' && before != '\r') s[out++] = '\r';
        s[out++] = static_cast<std::uint8_t>(crypto::ansiByteOf(c));
        before = first;
    }
    // Clears leftover plain text before the size shrinks past it. The UTF-8 bytes C3 A9 0A are
    // lifted by one to fill four bytes and become E9 0D 0A, which leaves one byte to wipe.
    crypto::wipe(s + out, plain.size() - out);
    plain.resize(out);
}

}  // namespace

// Takes the message out of plain on each path: wiped on failure or after conversion to UTF-16,
// swapped into the result for Windows-1252.
MemoMessage memoMessageOf(Bytes& plain) {
    const PlainCount count = countPlain(plain.data(), plain.size());
    if (!count.utf8) {
        crypto::wipe(plain);
        throw AgeError(Failure::NotText);
    }
    MemoMessage message;
    if (!count.ansi) {
        message.text = textOfPlainBytes(plain, true);
        return message;
    }
    toAnsiInPlace(plain, count);
    message.inAnsi = true;
    // The swap hands over the buffer itself, so no second copy of the plain text is made.
    message.ansi.swap(plain);
    return message;
}

Text decryptText(const Text& armor, const Text& key, int maxWorkFactor) {
    const std::optional<ArmorPlace> place = findArmor(armor);
    if (!place) throw AgeError(Failure::BadArmor);
    // This one buffer holds the armor's bytes, then the plain text, until textOfPlainBytes wipes
    // it.
    Bytes buffer = armorBytes(armor, *place);
    const crypto::SecureString passphrase = passphraseOf(key);
    decryptInPlace(buffer, std::string_view(passphrase.data(), passphrase.size()), maxWorkFactor);
    return textOfPlainBytes(buffer);
}

bool isArmoredText(const Text& text) {
    // Only looks for the armor; without decrypting, it cannot tell whether decryptText would
    // succeed.
    return findArmor(text).has_value();
}

}  // namespace tessarn::age
