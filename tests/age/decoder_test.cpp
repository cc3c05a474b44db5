// Each way a message can be wrong, made alone from a correct one: the decoder
// refuses it with its own failure, in binary and in armor, and lets out no
// byte of plain text. The cases mirror the format's rules: header MAC, key,
// payload chunks and their flags, canonical base64, one scrypt stanza alone,
// and a work factor worth spending memory on.
#include "age/age.h"
#include "age/failure_names.h"
#include "craft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace tessarn::age;
using namespace tessarn::age::test;

// Used as text just as it stands, its 32 hex digits are not decoded to bytes. It is the default
// passphrase of decrypt(), so a case that needs another one must build its stanza with that other
// one.
const std::string kPassphrase = "0123456789ABCDEF0123456789ABCDEF";
// File key, salt and nonce are fixed, distinct runs of 16 bytes. Being fixed, they make every
// rebuilt message identical byte for byte, which the offsets taken from goodHeader() and
// goodMessage() depend on.
const Bytes kFileKey = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                        0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f};
const Bytes kSalt = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
                     0x28, 0x29, 0x2a, 0x2b, 0x2c, 0x2d, 0x2e, 0x2f};
const Bytes kNonce = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                      0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x3d, 0x3e, 0x3f};
// scrypt runs with N = 2^4 = 16, which keeps the many decryptions below quick. The edits that
// search for " 4\n" in the stanza rely on this value, so changing it means changing them too.
constexpr int kWork = 4;

Bytes messageOf(std::size_t size) {
    Bytes m(size);
    // The pattern starts 1, 8, 15 and wraps modulo 256. As 7 is odd, it goes through all 256 byte
    // values before it repeats.
    for (std::size_t i = 0; i < size; ++i) m[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return m;
}

// The static is filled on the first call, so the scrypt derivation behind it runs once for the
// whole program. Callers that want to spoil the stanza copy it into a string of their own first,
// which leaves the shared one intact for the next case.
const std::string& stanza() {
    static const std::string s = scryptStanza(kFileKey, kPassphrase, kSalt, kWork);
    return s;
}

std::string goodHeader() {
    return header(kFileKey, stanza());
}

// Two chunks and a bit: the first two full, the final one short.
const Bytes& message() {
    static const Bytes m = messageOf(2 * kChunkSize + 100);
    return m;
}

// Layout: header text, 16 bytes of nonce, then the sealed chunks, each 16 bytes longer than its
// plain text. The last chunk therefore takes 100 + 16 = 116 bytes at the end.
std::string goodMessage() {
    return goodHeader() + payload(kFileKey, kNonce, chunksOf(message()));
}

struct Outcome {
    std::optional<Failure> failure;  // none: decrypted
    Bytes plain;
    std::size_t released = 0;  // bytes the sink got before the outcome
};

// Turns the exception into a value, so a test can compare failures and print the case's name. Just
// AgeError is caught: another exception type escapes and fails the test by itself.
Outcome decrypt(const std::string& text, const std::string& passphrase = kPassphrase) {
    Outcome o;
    try {
        o.plain = decryptMessage(text, passphrase);
    } catch (const AgeError& e) {
        o.failure = e.failure();
    }
    return o;
}

TEST(AgeDecoder, OpensTheCraftedMessageInBinaryAndArmor) {
    for (const std::string& text : {goodMessage(), armor(goodMessage())}) {
        const Outcome o = decrypt(text);
        ASSERT_FALSE(o.failure);
        EXPECT_EQ(o.plain, message());
    }
}

struct Case {
    const char* name;
    // A function and not a finished string: the message is built when the test runs, after the
    // keys and salts above have been initialised, and not while the table itself is being set up.
    std::function<std::string()> make;  // a binary message, armored for the second run
    Failure expected;
    bool armorToo = true;
};

std::string flipped(std::string s, std::size_t at) {
    // XOR with 1 changes the byte whatever its value, so the result differs from the input in
    // exactly one bit. The position must lie inside the string.
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
}

// Another base64 character than `c`.
char otherChar(char c) {
    return c == 'A' ? 'B' : 'A';
}

// The character of a canonical encoding's last position with its lowest
// unused bit set: a second spelling of the same bytes.
char withUnusedBit(char c) {
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The alphabet index holds the character's 6 bits, and OR with 1 sets the lowest. The salt
    // ends in byte 0x2f, whose last two bits 11 give index 110000 = 48, 'w'; this returns index
    // 49, 'x'. A lenient decoder drops that bit and reads the same bytes. The character must
    // belong to the alphabet.
    return kAlphabet[kAlphabet.find(c) | 1];
}

const Case kCases[] = {
    {"header MAC changed",
     [] {
         std::string h = goodHeader();
         // Points at the first character of the MAC. All 6 of its bits are data, so replacing it
         // changes the MAC's bytes and still leaves canonical base64; at the last character the
         // change might touch unused bits too.
         const std::size_t at = h.rfind("--- ") + 4;
         h[at] = otherChar(h[at]);
         return h + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"header MAC under another file key",
     [] {
         Bytes other = kFileKey;
         other[0] ^= 1;
         std::string h = goodHeader();
         const std::string forged = header(other, stanza());
         // Swaps in the last line of a header made with a file key that differs in one bit. The
         // MAC is well formed and covers the same lines, but the stanza still unwraps to kFileKey,
         // under which it does not verify.
         h.replace(h.rfind("--- "), std::string::npos, forged.substr(forged.rfind("--- ")));
         return h + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"wrong passphrase",
     [] {
         // The stanza is sealed for a longer passphrase while decrypt() uses kPassphrase, so the
         // wrapped file key fails to authenticate. Everything else is correct, which separates
         // WrongKey from Damaged.
         return header(kFileKey, scryptStanza(kFileKey, kPassphrase + "0", kSalt, kWork)) +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::WrongKey},
    {"flipped byte in the first chunk",
     [] { return flipped(goodMessage(), goodHeader().size() + 16 + 5); }, Failure::Damaged},
    {"flipped byte in the final chunk",
     [] { return flipped(goodMessage(), goodMessage().size() - 20); }, Failure::Damaged},
    {"flipped byte in a tag", [] { return flipped(goodMessage(), goodMessage().size() - 1); },
     Failure::Damaged},
    {"flipped byte in the payload nonce",
     [] { return flipped(goodMessage(), goodHeader().size()); }, Failure::Damaged},
    {"final chunk truncated by a byte",
     [] {
         std::string m = goodMessage();
         m.pop_back();
         return m;
     },
     Failure::Damaged},
    {"final chunk cut off at a chunk boundary",
     [] {
         std::vector<Chunk> chunks = chunksOf(message());
         chunks.pop_back();
         return goodHeader() + payload(kFileKey, kNonce, chunks);
     },
     Failure::Damaged},
    {"final flag missing",
     [] {
         std::vector<Chunk> chunks = chunksOf(message());
         chunks.back().final = false;
         return goodHeader() + payload(kFileKey, kNonce, chunks);
     },
     Failure::Damaged},
    {"final flag on a chunk that more follow",
     [] {
         std::vector<Chunk> chunks = chunksOf(message());
         chunks.front().final = true;
         return goodHeader() + payload(kFileKey, kNonce, chunks);
     },
     Failure::Damaged},
    {"chunks swapped",
     [] {
         std::vector<Chunk> chunks = chunksOf(message());
         std::swap(chunks[0].counter, chunks[1].counter);
         return goodHeader() + payload(kFileKey, kNonce, chunks);
     },
     Failure::Damaged},
    {"empty final chunk after a full one",
     [] {
         std::vector<Chunk> chunks = chunksOf(messageOf(kChunkSize));
         chunks.back().final = false;
         chunks.push_back({Bytes(), true, 1});
         return goodHeader() + payload(kFileKey, kNonce, chunks);
     },
     Failure::Damaged},
    {"bytes after the final chunk", [] { return goodMessage() + "x"; }, Failure::Damaged},
    {"no payload", [] { return goodHeader(); }, Failure::Damaged},
    {"payload nonce alone", [] { return goodHeader() + std::string(16, 'n'); }, Failure::Damaged},
    {"header cut short", [] { return goodHeader().substr(0, 60); }, Failure::Damaged},
    {"salt in non-canonical base64",
     [] {
         // The salt's last character carries 4 unused bits; setting one
         // gives a second spelling of the same 16 bytes.
         std::string s = stanza();
         const std::size_t at = s.find(' ', 10) - 1;
         s[at] = withUnusedBit(s[at]);
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"stanza body in non-canonical base64",
     [] {
         std::string s = stanza();
         const std::size_t at = s.size() - 2;  // the last character before LF
         s[at] = withUnusedBit(s[at]);
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"stanza body padded",
     [] {
         std::string s = stanza();
         s.insert(s.size() - 1, "=");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"MAC in non-canonical base64",
     [] {
         std::string h = goodHeader();
         const std::size_t at = h.size() - 2;
         h[at] = withUnusedBit(h[at]);
         return h + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"an X25519 stanza beside the scrypt one",
     [] {
         return header(kFileKey, stanza() + "-> X25519 " + b64(kSalt) + b64(kSalt) + "\n" +
                                     b64(Bytes(32, 7)) + "\n") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::NotPassphrase},
    {"the scrypt stanza after another one",
     [] {
         return header(kFileKey, "-> X25519 " + b64(kSalt) + b64(kSalt) + "\n" + b64(Bytes(32, 7)) +
                                     "\n" + stanza()) +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::NotPassphrase},
    {"two scrypt stanzas",
     [] {
         return header(kFileKey, stanza() + stanza()) +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::NotPassphrase},
    {"work factor 2^64",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " 64\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::WorkFactor},
    {"work factor 2^23, one beyond the limit",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " 23\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::WorkFactor},
    {"work factor of a thousand digits",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " " + std::string(150, '9') + "\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::WorkFactor},
    {"work factor with a leading zero",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " 04\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"work factor zero",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " 0\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"stanza with a fourth argument",
     [] {
         std::string s = stanza();
         s.replace(s.find(" 4\n"), 3, " 4 x\n");
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"stanza body of 33 bytes",
     [] {
         std::string s = stanza();
         s = s.substr(0, s.find('\n') + 1) + b64(Bytes(33, 1)) + "\n";
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"another format version",
     [] {
         return header(kFileKey, stanza(), "age-encryption.org/v2") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::UnknownVersion},
    {"a header with no stanza",
     [] { return header(kFileKey, "") + payload(kFileKey, kNonce, chunksOf(message())); },
     Failure::Damaged},
    // The version line is v1's with something after it: a v1 header, damaged.
    {"the version line with a CR after it",
     [] {
         return header(kFileKey, stanza(), "age-encryption.org/v1\r") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    {"the version line with a blank after it",
     [] {
         return header(kFileKey, stanza(), "age-encryption.org/v1 ") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
    // A post-quantum recipient's argument line is longer than any line
    // Tessarn reads: its start still shows whom the message is for.
    {"a post-quantum stanza alone",
     [] {
         return header(kFileKey, "-> mlkem768x25519 " + b64(Bytes(1120, 5)) + "\n" +
                                     b64(Bytes(32, 7)) + "\n") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::NotPassphrase},
    {"a post-quantum stanza after the scrypt one",
     [] {
         return header(kFileKey, stanza() + "-> mlkem768x25519 " + b64(Bytes(1120, 5)) + "\n" +
                                     b64(Bytes(32, 7)) + "\n") +
                payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::NotPassphrase},
    {"a scrypt stanza whose argument line is too long",
     [] {
         std::string s = stanza();
         s.insert(s.find(" 4\n"), " " + std::string(300, 'x'));
         return header(kFileKey, s) + payload(kFileKey, kNonce, chunksOf(message()));
     },
     Failure::Damaged},
};

TEST(AgeDecoder, RefusesEachFlawWithItsFailure) {
    for (const Case& c : kCases) {
        const std::string binary = c.make();
        // The second run wraps the same flawed bytes in correct armor. The failure must be the
        // same, as the armor is only a transport around the message.
        for (const bool armored : {false, true}) {
            if (armored && !c.armorToo) continue;
            const std::string text = armored ? armor(binary) : binary;
            const Outcome o = decrypt(text);
            ASSERT_TRUE(o.failure) << c.name << (armored ? " (armor)" : "");
            EXPECT_EQ(*o.failure, c.expected) << c.name << (armored ? " (armor)" : "");
            EXPECT_TRUE(o.plain.empty()) << c.name;
        }
    }
}

// The armor's own rules: anything but white space around one strict PEM
// block, lines of 64 columns and canonical padded base64, is no armor; only
// what the bytes show of the message itself (cut short) is damage.
TEST(AgeDecoder, RefusesArmorThatIsNotStrict) {
    // A message whose armor ends in "==", so that its padding can be spoilt.
    std::string binary;
    for (std::size_t size = 1; binary.empty() || binary.size() % 3 != 1; ++size)
        binary = goodHeader() + payload(kFileKey, kNonce, chunksOf(messageOf(size)));
    const std::string good = armor(binary);
    ASSERT_FALSE(decrypt(good).failure);
    const std::size_t firstLine = good.find('\n') + 1;
    const std::size_t endLine = good.rfind('\n', good.size() - 2 - kArmorEnd.size()) + 1;
    struct ArmorCase {
        const char* name;
        std::string text;
        Failure failure = Failure::BadArmor;
    };
    std::string longerLine = good;
    longerLine.erase(firstLine + 64, 1);  // joins two lines into one of 128 columns
    std::string shortLine = good;
    shortLine.insert(firstLine + 32, "\n");  // a line of 32 columns, then the rest
    std::string padBits = good;
    padBits[good.find('=') - 1] = withUnusedBit(padBits[good.find('=') - 1]);
    std::string unpadded = good;
    unpadded.erase(unpadded.find('='),
                   unpadded.find('\n', unpadded.find('=')) - unpadded.find('='));
    std::string spaceInLine = good;
    spaceInLine[firstLine + 10] = ' ';
    std::string lowerLabel = good;
    lowerLabel.replace(0, kArmorBegin.size(), "-----BEGIN age ENCRYPTED FILE-----");
    std::string emptyLine = good;
    emptyLine.insert(firstLine, "\n");
    const ArmorCase cases[] = {
        {"text before the block", "Hello\n" + good},
        {"text after the block", good + "Bye\n"},
        {"a line of 128 columns", longerLine},
        {"a short line before the last", shortLine},
        {"unused bits set before the padding", padBits},
        {"padding left out", unpadded},
        {"a space inside a line", spaceInLine},
        {"another label", lowerLabel},
        {"an empty line", emptyLine},
        {"a letter beyond ASCII in a line",
         good.substr(0, firstLine + 3) + "\xc3\xa4" + good.substr(firstLine + 5)},
        {"no end line, the message whole", good.substr(0, endLine)},
        {"no end line, the last line cut", good.substr(0, endLine - 5), Failure::Damaged},
        {"no end line nor last line", good.substr(0, good.rfind('\n', endLine - 2) + 1),
         Failure::Damaged},
        {"no lines", std::string(kArmorBegin) + "\n" + std::string(kArmorEnd) + "\n"},
        {"only the first line", std::string(kArmorBegin) + "\n", Failure::Damaged},
    };
    for (const ArmorCase& c : cases) {
        const Outcome o = decrypt(c.text);
        ASSERT_TRUE(o.failure) << c.name;
        EXPECT_EQ(*o.failure, c.failure) << c.name;
    }
}

// White space is never damage: blank lines around the block, blanks around
// any of its lines (also long runs of them), CR LF.
TEST(AgeDecoder, AcceptsWhiteSpaceAroundTheBlockAndItsLines) {
    std::string crlf, blanksAround, longBlanks;
    for (char c : armor(goodMessage())) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        blanksAround += c == '\n' ? std::string(" \t\r\n  ") : std::string(1, c);
        longBlanks +=
            c == '\n' ? std::string(200, ' ') + "\n" + std::string(200, '\t') : std::string(1, c);
    }
    std::string noFinalBreak = armor(goodMessage());
    noFinalBreak.pop_back();
    for (const std::string& text : {"  \n\t" + armor(goodMessage()) + "\n\n  ", crlf, noFinalBreak,
                                    blanksAround, longBlanks}) {
        const Outcome o = decrypt(text);
        ASSERT_FALSE(o.failure) << text.substr(0, 80);
        EXPECT_EQ(o.plain, message());
    }
}

// Armor fed in two pieces ends as armor fed whole, wherever the cut falls:
// also inside a line whose blanks before its text make it longer than a
// line may be (a fuzzer found a cut there read as malformed).
TEST(AgeDecoder, TwoPiecesEndAsTheWhole) {
    std::string blanksBefore;
    for (char c : armor(goodMessage()))
        blanksBefore += c == '\n' ? std::string("\n\r\r\r  \t") : std::string(1, c);
    // Cuts before, inside and after the blanks of the first line of the body,
    // inside its text and at its end.
    const std::size_t body = blanksBefore.find('\n') + 1;
    for (std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 20u, 50u, 69u, 70u, 71u, 72u}) {
        const std::size_t cut = std::min(body + at, blanksBefore.size());
        Bytes plain;
        std::optional<Failure> failure;
        try {
            Decryptor d(
                kPassphrase,
                [&](const std::uint8_t* p, std::size_t n) {
                    tessarn::crypto::appendBytes(plain, p, n);
                },
                kWork);
            const auto* data = reinterpret_cast<const std::uint8_t*>(blanksBefore.data());
            d.update(data, cut);
            d.update(data + cut, blanksBefore.size() - cut);
            d.finish();
        } catch (const AgeError& e) {
            failure = e.failure();
        }
        ASSERT_FALSE(failure) << "cut at " << cut << ": " << testing::PrintToString(*failure);
        ASSERT_EQ(plain, message()) << "cut at " << cut;
    }
}

// A work factor beyond the limit is refused from the header alone: with the
// limit lowered below the message's own, no scrypt runs at all.
TEST(AgeDecoder, TheWorkFactorLimitIsTheCallers) {
    try {
        // The message was made with work factor 4 and the limit is 3. The passphrase is right, so
        // the limit is the one reason to refuse.
        decryptMessage(goodMessage(), kPassphrase, kWork - 1);
        FAIL() << "decrypted";
    } catch (const AgeError& e) {
        EXPECT_EQ(e.failure(), Failure::WorkFactor);
    }
    // The limit is inclusive: with the limit equal to the message's own work factor, the same
    // message opens.
    EXPECT_EQ(decryptMessage(goodMessage(), kPassphrase, kWork), message());
}

TEST(AgeDecoder, EachFailureHasItsText) {
    EXPECT_STREQ(failureText(Failure::WrongKey), "The key does not open this message.");
    EXPECT_STREQ(failureText(Failure::Damaged),
                 "The message was changed or damaged after it was encrypted.");
    EXPECT_STREQ(failureText(Failure::BadArmor),
                 "The armor is malformed: a line between its BEGIN and END lines is no base64 of "
                 "the armor's line length, or its END line is missing.");
    EXPECT_STREQ(AgeError(Failure::WrongKey).what(), "The key does not open this message.");
    // One of the system's own failures, each with its text, as every front end shows them.
    for (const Failure f : {Failure::WrongKey, Failure::Damaged, Failure::NotPassphrase,
                            Failure::WorkFactor, Failure::UnknownVersion, Failure::NotText}) {
        try {
            throw AgeError(f);
        } catch (const tessarn::crypto::ETessarn& e) {
            EXPECT_STREQ(e.what(), failureText(f)) << static_cast<int>(f);
        }
    }
}

// A failing comparison of failures says which ones it compared.
TEST(AgeFailure, PrintsByName) {
    EXPECT_EQ(testing::PrintToString(Failure::Damaged), "Damaged");
    EXPECT_EQ(testing::PrintToString(Failure::BadArmor), "BadArmor");
    EXPECT_EQ(testing::PrintToString(Failure::NotText), "NotText");
}

}  // namespace
