// The message field's side: any text, as UTF-8, through armor and back; the
// key text as the passphrase; in-place decryption leaves nothing of a failed
// message behind.
#include "age/text_message.h"
#include "age/failure_names.h"
#include "craft.h"

#include "crypto/codepage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace tessarn::age;
using tessarn::crypto::Text;

const Text kKey = u"A1B2C3D4E5F60718293A4B5C6D7E8F90";

TEST(AgeText, EveryCharacterComesBack) {
    const Text texts[] = {u"", u"Secret Message\r\n\r\n\r\n",
                          u"Gr\u00fc\u00dfe \u20ac \u4e2d\u6587 \U0001F511 \u0000 after NUL",
                          Text(70000, u'\u00e9')};
    for (const Text& text : texts) {
        const Text armor = encryptText(text, kKey, 4);
        EXPECT_TRUE(isArmoredText(armor));
        EXPECT_EQ(armor.find(u'\n'), armor.find(u"\r\n") + 1) << "lines joined by CR LF";
        EXPECT_EQ(decryptText(armor, kKey), text);
    }
}

TEST(AgeText, ThePassphraseIsTheKeyTextAsUtf8) {
    const Text key = u"K\u00e9y \U0001F511";
    const Text armor = encryptText(u"x", key, 4);
    std::string ascii;
    for (char16_t c : armor) ascii += static_cast<char>(c);
    const Bytes plain = decryptMessage(ascii, "K\xc3\xa9y \xf0\x9f\x94\x91");
    EXPECT_EQ(std::string(plain.begin(), plain.end()), "x");
}

TEST(AgeText, TellsAWrongKeyFromDamage) {
    const Text armor = encryptText(u"hello", kKey, 4);
    try {
        decryptText(armor, kKey + u"0");
        FAIL();
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::WrongKey);
    }
    Text changed = armor;
    // In the payload: a changed stanza (salt, work factor) makes another wrap
    // key, which reads as another key.
    // Another base64 letter: the line still reads, its bytes are changed.
    Text::value_type& letter = changed[changed.size() - 60];
    letter = letter == u'A' ? u'B' : u'A';
    try {
        decryptText(changed, kKey);
        FAIL();
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::Damaged);
    }
    Text wide = armor;
    wide[wide.find(u"\r\n") + 5] = u'\u00c4';
    try {
        decryptText(wide, kKey);
        FAIL();
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::BadArmor);
    }
}

TEST(AgeText, RefusesPlainBytesThatAreNoUtf8) {
    const std::string bytes = "\xff\xfe binary";
    const std::string armor = encryptToArmor(tessarn::age::test::u8(bytes), bytes.size(), "k", 4);
    Text text(armor.begin(), armor.end());
    try {
        decryptText(text, u"k");
        FAIL();
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::NotText);
    }
}

TEST(AgeText, RecognisesArmorByItsFirstLine) {
    EXPECT_TRUE(isArmoredText(u"\r\n-----BEGIN AGE ENCRYPTED FILE-----\r\nYWdl"));
    EXPECT_FALSE(isArmoredText(u"0A1B2C"));
    EXPECT_FALSE(isArmoredText(u"Dear -----BEGIN AGE ENCRYPTED FILE-----"));
    EXPECT_FALSE(isArmoredText(u"\u00e4-----BEGIN AGE ENCRYPTED FILE-----"));
}

// In place: the plain text ends up in the armor's own storage; a failure
// leaves it wiped and empty, whatever it had written by then.
TEST(AgeInPlace, DecryptsInTheArmorsOwnStorage) {
    std::string message(3 * kChunkSize + 11, 'm');
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 31);
    const std::string armor =
        encryptToArmor(tessarn::age::test::u8(message), message.size(), "pw", 4);
    Bytes buffer(armor.begin(), armor.end());
    const std::uint8_t* storage = buffer.data();
    decryptInPlace(buffer, "pw");
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), message);

    // The final chunk changed: three chunks were written before the failure.
    Bytes damaged(armor.begin(), armor.end());
    damaged[damaged.size() - 60] ^= 1;
    EXPECT_THROW(decryptInPlace(damaged, "pw"), AgeError);
    EXPECT_TRUE(damaged.empty());
}

}  // namespace

namespace {

// A binary message in place: chunks are opened where they lie, and each
// plain chunk lands behind the next sealed one.
TEST(AgeInPlace, DecryptsABinaryMessageInItsOwnStorage) {
    std::string message(4 * tessarn::age::kChunkSize + 3, 'b');
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 7);
    std::string binary;
    tessarn::age::Encryptor e(
        "pw",
        [&](const std::uint8_t* d, std::size_t n) {
            binary.append(reinterpret_cast<const char*>(d), n);
        },
        false, 4);
    e.update(tessarn::age::test::u8(message), message.size());
    e.finish();
    tessarn::age::Bytes buffer(binary.begin(), binary.end());
    tessarn::age::decryptInPlace(buffer, "pw");
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), message);
}

}  // namespace

namespace {

// The conversions of the message field's side, both ways, against the
// window's own UTF-8 conversion and its strict check.
TEST(AgeText, ConvertsAsTheWindowDoes) {
    const tessarn::crypto::Text texts[] = {u"a\u00e9\u20ac\U0001F511", u"lone \xd800 high",
                                           u"lone \xdc00 low", u"\xd83d",
                                           tessarn::crypto::Text(5000, u'\u4e2d') + u"\U0001F511"};
    for (const auto& text : texts) {
        const tessarn::crypto::Text armor = encryptText(text, u"k", 4);
        std::string ascii(armor.begin(), armor.end());
        const tessarn::age::Bytes plain = tessarn::age::decryptMessage(ascii, "k");
        EXPECT_EQ(std::string(plain.begin(), plain.end()), tessarn::crypto::utf16ToUtf8(text));
    }
    const struct {
        const char* bytes;
        bool valid;
    } cases[] = {{"plain", true},     {"\xc3\xa9", true},      {"\xf0\x9f\x94\x91", true},
                 {"\xc0\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
                 {"\xe2\x82", false}, {"\x80", false},         {"\xff", false}};
    for (const auto& c : cases) {
        tessarn::age::Bytes bytes(c.bytes, c.bytes + std::strlen(c.bytes));
        try {
            const tessarn::crypto::Text t = textOfPlainBytes(bytes);
            EXPECT_TRUE(c.valid) << c.bytes;
            EXPECT_EQ(t, tessarn::crypto::utf8ToUtf16(c.bytes));
        } catch (const tessarn::age::AgeError& e) {
            EXPECT_FALSE(c.valid) << c.bytes;
            EXPECT_EQ(e.failure(), tessarn::age::Failure::NotText);
        }
        EXPECT_TRUE(bytes.empty());
    }
    tessarn::age::Bytes lines = {'a', '\n', 'b', '\r', '\n', '\n'};
    EXPECT_EQ(textOfPlainBytes(lines, true), u"a\r\nb\r\n\r\n");
}

}  // namespace

namespace {

namespace tc = tessarn::crypto;

tessarn::age::Bytes bytesOf(const std::string& s) {
    return tessarn::age::Bytes(s.begin(), s.end());
}

// The memo's form of a decrypted text: its own storage in Windows-1252 when
// the code page has every character (lines joined by CR LF), UTF-16 else.
TEST(AgeText, TheMemoKeepsTheTextInTheArmorsStorage) {
    const struct {
        const char* name;
        std::string utf8;
        bool inAnsi;
        tc::Text text;
    } cases[] = {
        {"LF line ends", "one\ntwo\r\n\nthree\n", true, u"one\r\ntwo\r\n\r\nthree\r\n"},
        {"only line feeds", "\n\n\n", true, u"\r\n\r\n\r\n"},
        {"Windows-1252 letters", "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xc5\xa0\n\xe2\x80\x9ax", true,
         u"Gr\u00fc\u00df \u20ac \u0160\r\n\u201ax"},
        {"a U+0000", std::string("a\0b", 3), true, tc::Text(u"a\0b", 3)},
        {"empty", "", true, u""},
        {"a letter the code page lacks", "\xe4\xb8\xad\n", false, u"\u4e2d\r\n"},
    };
    for (const auto& c : cases) {
        tessarn::age::Bytes plain = bytesOf(c.utf8);
        plain.reserve(plain.size() + 16);
        const std::uint8_t* storage = plain.data();
        tessarn::age::MemoMessage m = memoMessageOf(plain);
        ASSERT_EQ(m.inAnsi, c.inAnsi) << c.name;
        if (c.inAnsi) {
            EXPECT_EQ(tc::bytesToText(m.ansi), c.text) << c.name;
            if (!c.utf8.empty()) {
                EXPECT_EQ(m.ansi.data(), storage) << c.name << ": copied";
            }
        } else {
            EXPECT_EQ(m.text, c.text) << c.name;
        }
        EXPECT_TRUE(plain.empty()) << c.name;
    }
    tessarn::age::Bytes broken = bytesOf("ok \xc3");
    try {
        memoMessageOf(broken);
        FAIL();
    } catch (const tessarn::age::AgeError& e) {
        EXPECT_EQ(e.failure(), tessarn::age::Failure::NotText);
    }
    EXPECT_TRUE(broken.empty());
}

// The memo's UTF-8, from its text or its Windows-1252 bytes, is the
// window's own conversion: ASCII blocks and the letters between them.
TEST(AgeText, TheMemosUtf8IsTheWindowsConversion) {
    const tc::Text texts[] = {u"", tc::Text(15, u'a') + u"\u00e9" + tc::Text(40, u'b'),
                              tc::Text(16, u'x') + u"\U0001F511" + tc::Text(17, u'y') + u"\xd800",
                              u"\u20ac" + tc::Text(33, u'z') + tc::Text(u"\0", 1)};
    for (const tc::Text& text : texts) {
        const tessarn::age::Bytes utf8 = utf8OfText(text);
        EXPECT_EQ(std::string(utf8.begin(), utf8.end()), tc::utf16ToUtf8(text));
    }
    tessarn::age::Bytes everyByte(256);
    for (std::size_t b = 0; b < 256; ++b) everyByte[b] = static_cast<std::uint8_t>(b);
    const tessarn::age::Bytes utf8 = utf8OfAnsi(everyByte);
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), tc::utf16ToUtf8(tc::bytesToText(everyByte)));
}

}  // namespace

namespace {

namespace tc = tessarn::crypto;

// A text with a surrogate pair across the writer's piece of a chunk.
tc::Text pairAcrossAChunk() {
    tc::Text t(2 * tessarn::age::kChunkSize + 9, u'\u4e2d');
    t[tessarn::age::kChunkSize - 1] = u'\xD83D';
    t[tessarn::age::kChunkSize] = u'\xDE00';
    return t;
}

// Every byte but 0x00 (where a component's text ends), over and over.
tessarn::age::Bytes everyAnsiByte(std::size_t size) {
    tessarn::age::Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 255 + 1);
    return bytes;
}

// Fed in pieces, from a window text or its Windows-1252 bytes, the writer
// gives the codec's armor of the whole text's UTF-8 (lines joined by CR LF),
// byte for byte, in a buffer reserved once at exactly its size.
TEST(AgeText, ArmorWrittenInPiecesIsTheWholeTextsArmor) {
    using tessarn::age::kChunkSize;
    const struct {
        const char* name;
        tc::Text text;
        std::size_t splitAt;            // fed in two calls, the second from here
        tessarn::age::Bytes ansi = {};  // fed as these Windows-1252 bytes instead
    } cases[] = {
        {"empty", u"", 0},
        {"a chunk less one", tc::Text(kChunkSize - 1, u'a'), 0},
        {"a chunk", tc::Text(kChunkSize, u'a'), 0},
        {"a chunk and one", tc::Text(kChunkSize + 1, u'a'), 0},
        {"a pair across a piece", pairAcrossAChunk(), 0},
        {"split between two calls", pairAcrossAChunk(), 100},
        {"a lone surrogate at the end", tc::Text(kChunkSize, u'b') + u"\xD800", 0},
        {"Windows-1252 bytes", {}, 0, everyAnsiByte(3 * kChunkSize + 17)},
        {"Windows-1252 bytes in two calls", {}, 7, everyAnsiByte(kChunkSize + 5)},
    };
    for (const auto& c : cases) {
        const std::string utf8 = tc::utf16ToUtf8(c.ansi.empty() ? c.text : tc::bytesToText(c.ansi));
        std::string expected;
        for (const char ch : encryptToArmor(test::u8(utf8), utf8.size(), tc::utf16ToUtf8(kKey), 4,
                                            test::countingRandom())) {
            if (ch == '\n') expected += '\r';
            expected += ch;
        }
        ArmorBytesWriter writer(utf8.size(), kKey, 4, test::countingRandom());
        const std::u16string_view text(c.text);
        if (!c.ansi.empty()) {
            const std::span<const std::uint8_t> all(c.ansi);
            writer.addAnsi(all.first(c.splitAt));
            writer.addAnsi(all.subspan(c.splitAt));
        } else {
            writer.addText(text.substr(0, c.splitAt));
            writer.addText(text.substr(c.splitAt));
        }
        const Bytes armor = writer.finish();
        EXPECT_EQ(std::string(armor.begin(), armor.end()), expected) << c.name;
        EXPECT_EQ(armor.capacity(), armor.size()) << c.name << ": reserved at another size";
    }
}

}  // namespace
