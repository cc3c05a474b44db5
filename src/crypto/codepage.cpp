#include "crypto/codepage.h"

#include "crypto/utf16.h"
#include "crypto/utf8.h"

#include "i18n/translate.h"

#include "crypto/eipccore.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace tessarn::crypto {
namespace {

// Windows-1252 0x80..0x9F. The five bytes that the code page leaves undefined
// map to the C1 controls of the same value, as Windows itself converts them, so
// that every byte survives a round trip through text.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns -1 for a character without a byte. U+20AC is found at index 0 and gives 0x80, U+2122 at
// index 25 gives 0x99. U+0080 isn't in the table, so it gives -1 although U+0081 maps to itself.
int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c) return static_cast<int>(0x80 + i);
    return -1;
}

}  // namespace

char16_t ansiCharacterOf(std::uint8_t b) {
    return b < 0x80 || b >= 0xA0 ? b : kCp1252High[b - 0x80];
}

int ansiByteOf(char32_t c) {
    return c > 0xFFFF ? -1 : cp1252Byte(static_cast<char16_t>(c));
}

namespace {

// Text counts as ended at its first NUL, like a C string: "ab", NUL, "cd" has length 2.
std::size_t textEnd(const Text& text) {
    const auto nul = text.find(u'\0');
    return nul == Text::npos ? text.size() : nul;
}

// 1251 becomes "CP1251"; only UTF-8 needs a name of its own.
std::string iconvName(int codePage) {
    return codePage == kUtf8CodePage ? "UTF-8" : "CP" + std::to_string(codePage);
}

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// Failure comes back as iconv's own value, (iconv_t)-1, which is not a null pointer.
iconv_t openIconv(const std::string& to, const std::string& from) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    return cd;
}

bool iconvOpenable(int codePage) {
    iconv_t cd = openIconv("UTF-16LE", iconvName(codePage));
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// One character (one or two UTF-16 units) through iconv; false when the code
// page cannot represent it.
bool encodeOne(iconv_t cd, const char16_t* units, std::size_t count, Bytes& out) {
    // Room for two units, so count must not exceed 2. The low byte goes first because the
    // descriptor is opened for UTF-16LE, which has no byte order mark.
    char in[4];
    for (std::size_t i = 0; i < count; ++i) {
        in[2 * i] = static_cast<char>(units[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    char buffer[16];
    char* inPtr = in;
    std::size_t inLeft = count * 2;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // Back to the initial state, so that neither an earlier character nor a failed one influences
    // this conversion.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    if (ok) {
        // Flush any shift state so that stateful code pages end cleanly.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        // Reached on success only: a refused character adds nothing to out, and the caller can put
        // '?' in its place.
        out.insert(out.end(), reinterpret_cast<std::uint8_t*>(buffer),
                   reinterpret_cast<std::uint8_t*>(outPtr));
    }
    // The character may belong to a password.
    wipe(in);
    wipe(buffer);
    return ok;
}

Bytes iconvEncode(const Text& text, std::size_t end, int codePage) {
    std::unique_ptr<void, IconvCloser> cd(openIconv(iconvName(codePage), "UTF-16LE"));
    Bytes out;
    out.reserve(end);
    for (std::size_t i = 0; i < end;) {
        const std::size_t count = pairAt(std::u16string_view(text.data(), end), i) ? 2 : 1;
        if (!encodeOne(cd.get(), text.data() + i, count, out)) out.push_back('?');
        i += count;
    }
    return out;
}

Text iconvDecode(const std::uint8_t* data, std::size_t size, int codePage) {
    std::unique_ptr<void, IconvCloser> cd(openIconv("UTF-16LE", iconvName(codePage)));
    Text out;
    Bytes buffer(size * 4 + 16);  // wiped when released, like the text it holds
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
    std::size_t inLeft = size;
    // A full buffer also makes iconv return -1, but with E2BIG: the units so far are taken over
    // and the loop goes on with the buffer empty again. An empty input never enters the loop.
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer.data());
        std::size_t outLeft = buffer.size();
        const auto r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        // Units converted before an error are stored first, so U+FFFD lands at the position of the
        // bad byte.
        for (const char* p = reinterpret_cast<const char*>(buffer.data()); p + 1 < outPtr; p += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                static_cast<unsigned char>(p[1]) << 8));
        if (r == static_cast<std::size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
            // A byte that the code page does not decode becomes U+FFFD; every
            // byte is still accounted for.
            out.push_back(u'\uFFFD');
            // Only one byte is skipped, and decoding resumes at the next, which may start a valid
            // character. A multibyte character cut off at the end takes this path too.
            ++in;
            --inLeft;
        }
    }
    return out;
}

}  // namespace

void checkCodePage(int codePage) {
    if (codePage == kAnsiCodePage || codePage == 1252) return;
    if (codePage > 0 && iconvOpenable(codePage)) return;
    throw EIPCCore(kInvalidSettingValue,
                   i18n::arg(i18n::tr("crypto", "Code page %1 is not supported."),
                             {std::to_string(codePage)}));
}

std::size_t componentTextLength(const Text& text) {
    return textEnd(text);
}

Bytes textToBytes(const Text& text, int codePage) {
    const std::size_t end = textEnd(text);
    if (codePage != kAnsiCodePage && codePage != 1252) return iconvEncode(text, end, codePage);
    Bytes out(end);
    std::size_t n = 0;
    for (std::size_t i = 0; i < end; ++i) {
        // Runs of ASCII, four units at a time.
        std::uint64_t units;
        while (end - i >= 4 &&
               (std::memcpy(&units, text.data() + i, 8), (units & 0xFF80FF80FF80FF80u) == 0)) {
            for (int k = 0; k < 4; ++k) out[n++] = static_cast<std::uint8_t>(units >> (16 * k));
            i += 4;
        }
        if (i == end) break;
        const char16_t c = text[i];
        if (c < 0x80) {  // the common case: hex texts and ASCII
            out[n++] = static_cast<std::uint8_t>(c);
            continue;
        }
        const int b = cp1252Byte(c);
        out[n++] = b < 0 ? '?' : static_cast<std::uint8_t>(b);
        // A surrogate pair is one character, hence one '?'.
        if (b < 0 && pairAt(std::u16string_view(text.data(), end), i)) ++i;
    }
    out.resize(n);
    return out;
}

namespace {

// Four UTF-16 units (little-endian lanes of a word) that are ASCII and none
// of them U+0000: a lane below 0x80 borrows into its top bit only when it is 0.
bool asciiWithoutNul(std::uint64_t units) {
    constexpr std::uint64_t kOnes = 0x0001000100010001u, kTops = 0x8000800080008000u;
    return (units & 0xFF80FF80FF80FF80u) == 0 && ((units - kOnes) & ~units & kTops) == 0;
}

}  // namespace

LackingCharacters charactersLackingInAnsi(std::u16string_view text) {
    LackingCharacters lacking;
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (; i < size; ++i) {
        // Runs of ASCII, the whole of most messages, four units at a time.
        std::uint64_t units;
        while (size - i >= 4 && (std::memcpy(&units, text.data() + i, 8), asciiWithoutNul(units)))
            i += 4;
        if (i == size) break;
        const char16_t c = text[i];
        if (c == 0) break;
        if (c < 0x80 || cp1252Byte(c) >= 0) continue;
        // A low surrogate is no U+0000: the pair lies before the text's end.
        const std::size_t length =
            isHighSurrogate(c) && i + 1 < size && isLowSurrogate(text[i + 1]) ? 2 : 1;
        if (lacking.count++ == 0) lacking.first = Text(text.substr(i, length));
        i += length - 1;
    }
    lacking.end = i;
    return lacking;
}

Text bytesToText(const std::uint8_t* data, std::size_t size, int codePage) {
    if (codePage != kAnsiCodePage && codePage != 1252) return iconvDecode(data, size, codePage);
    Text out(size, u'\0');
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        // Outside 0x80..0x9F the byte value is the code point. One unit per byte, NUL bytes
        // included, keeps the length equal to size.
        out[i] = b < 0x80 || b >= 0xA0 ? b : kCp1252High[b - 0x80];
    }
    return out;
}

void appendAnsiAsUtf8(const std::uint8_t* data, std::size_t size, std::string& out) {
    std::size_t n = out.size();
    // Existing content of out stays in front. The worst case is allocated once, so the loop can
    // write without bounds checks; the last resize cuts off the rest.
    out.resize(n + 3 * size);  // at most three bytes a character
    char* dst = out.data();
    for (std::size_t i = 0; i < size; ++i) {
        // Runs of ASCII, the whole of a cipher text, eight bytes at a time.
        std::uint64_t word;
        while (size - i >= 8 &&
               (std::memcpy(&word, data + i, 8), (word & 0x8080808080808080u) == 0)) {
            std::memcpy(dst + n, &word, 8);
            n += 8;
            i += 8;
        }
        if (i == size) break;
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            dst[n++] = static_cast<char>(b);
            continue;
        }
        const char16_t c = b >= 0xA0 ? b : kCp1252High[b - 0x80];
        if (c < 0x800) {
            dst[n++] = static_cast<char>(0xC0 | c >> 6);
        } else {
            // Byte 0x80 is U+20AC and becomes E2 82 AC; byte 0xE9 takes the shorter branch and
            // becomes C3 A9. The final continuation byte is common to both.
            dst[n++] = static_cast<char>(0xE0 | c >> 12);
            dst[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
        }
        dst[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(n);
}

namespace {

template <class Out>
void encodeUtf8(const Text& text, Out& out) {
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextUtf16Character(text, i);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

}  // namespace

std::string utf16ToUtf8(const Text& text) {
    std::string out;
    // At most three bytes a unit (four for a pair of two): the string never
    // grows, so no copy of a secret text is left behind in a freed buffer.
    out.reserve(text.size() * 3);
    encodeUtf8(text, out);
    return out;
}

void appendUtf8(const Text& text, SecureString& out) {
    encodeUtf8(text, out);
}

// One pass, no copy: it runs over whole messages.
bool isValidUtf8(const char* text, std::size_t n) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    for (std::size_t i = 0; i < n;)
        if (nextUtf8Character(p, n, i) == kNoUtf8Character) return false;
    return true;
}

Text utf8ToUtf16(const std::string& text) {
    Text out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t c = nextUtf8Character(s, n, i);
        if (c == kNoUtf8Character) {
            // A byte that starts no character stands for itself.
            out.push_back(u'\uFFFD');
            ++i;
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace tessarn::crypto
