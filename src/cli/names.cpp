/*
 * Decides whether a name can be printed bare, builds its quoted form when it can't, and reads that
 * form back. printedName asks needsQuoting first, then cuts the name into parts by the same
 * controlLength test, and nameFromPrinted takes such parts apart again through readEscape. The two
 * directions have to stay in step: an escape that appendEscaped writes must be one that readEscape
 * accepts. someReading and nameOfArgument sit on top and settle whether an argument means itself
 * or the name its quoted form stands for.
 */
#include "cli/names.h"

#include <cstdint>
#include <string_view>

namespace tessarn::cli {
namespace {

// C0 controls and DEL as single bytes; C1 controls are the UTF-8 pairs
// 0xC2 0x80 to 0xC2 0x9F.
bool isControlByte(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Gives the size in bytes of the control character at s[at], or 0 when there is none, so callers
// can use it both as a test and as a step. The caller keeps `at` inside the string.
std::size_t controlLength(const std::string& s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (isControlByte(c)) return 1;
    // The bound is tested before the second byte is read, so a 0xC2 that ends the name counts as
    // no control. 0xC2 0xA0 is outside the pair range and gives 0 too.
    if (c == 0xC2 && at + 1 < s.size()) {
        const auto next = static_cast<unsigned char>(s[at + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

// What bash reads in an unquoted word as something else than itself: blanks
// and the operators end the word, quotes and '\' quote, '$' and '`' expand,
// '*', '?' and '[' glob, '{' and '}' expand braces, '!' and '^' reach the
// history.
constexpr std::string_view kShellSpecial = " \"'\\$`*?[|&;<>(){}!^";

// '#' starts a comment and '~' a home folder at the start of a word, and '~'
// also after the '=' or ':' of a word that looks like an assignment.
bool specialAt(const std::string& name, std::size_t at) {
    const char c = name[at];
    if (kShellSpecial.find(c) != std::string_view::npos) return true;
    if (c == '#') return at == 0;
    if (c == '~') return at == 0 || name[at - 1] == '=' || name[at - 1] == ':';
    return false;
}

// An empty name has nothing to test and gives false, so printedName returns it as an empty string.
bool needsQuoting(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (specialAt(name, i) || controlLength(name, i) > 0) return true;
    return false;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\v':
            out += "\\v";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    // Three octal digits for whatever has no letter: 0x1B is 27, which gives 0, 3, 3 and so \033.
    // The fixed width keeps a following digit from being read as part of the escape.
    const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                           static_cast<char>('0' + ((c >> 3) & 7)),
                           static_cast<char>('0' + (c & 7))};
    out.append(digits, sizeof digits);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One escape of a $'...' part, at s[at] just after its backslash; the bytes
// go to out. False for an escape this form never holds.
bool readEscape(const std::string& s, std::size_t& at, std::string& out) {
    if (at >= s.size()) return false;
    const char c = s[at++];
    switch (c) {
        case 'a':
            out += '\a';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'v':
            out += '\v';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 'e':
        case 'E':
            out += '\x1B';
            return true;
        case '\\':
        case '\'':
        case '"':
            out += c;
            return true;
        case 'x': {
            int value = 0, n = 0;
            // Takes two hex digits at most, so \x414 yields 0x41 and leaves the 4 as plain text.
            for (int d; n < 2 && at < s.size() && (d = hexValue(s[at])) >= 0; ++n, ++at)
                value = value * 16 + d;
            if (n == 0) return false;
            out += static_cast<char>(value);
            return true;
        }
        default:
            break;
    }
    if (c < '0' || c > '7') return false;
    int value = c - '0';
    // The first digit is already in `value`, hence n starts at 1. \377 makes 255 and passes, \777
    // makes 511 and is refused below.
    for (int n = 1; n < 3 && at < s.size() && s[at] >= '0' && s[at] <= '7'; ++n, ++at)
        value = value * 8 + (s[at] - '0');
    if (value > 0xFF) return false;
    out += static_cast<char>(value);
    return true;
}

}  // namespace

std::string printedName(const std::string& name) {
    if (!needsQuoting(name)) return name;
    std::string out;
    // The parts are joined without blanks, so a shell sees one word: a, quote, tab, b becomes
    // 'a'\'$'\t''b'. Each branch moves i on by at least one byte.
    for (std::size_t i = 0; i < name.size();) {
        if (controlLength(name, i) > 0) {
            out += "$'";
            for (std::size_t n; i < name.size() && (n = controlLength(name, i)) > 0; i += n)
                for (std::size_t k = 0; k < n; ++k)
                    appendEscaped(out, static_cast<unsigned char>(name[i + k]));
            out += '\'';
        } else if (name[i] == '\'') {
            out += "\\'";
            ++i;
        } else {
            out += '\'';
            for (; i < name.size() && name[i] != '\'' && controlLength(name, i) == 0; ++i)
                out += name[i];
            out += '\'';
        }
    }
    return out;
}

std::optional<std::string> nameFromPrinted(const std::string& s) {
    // Without one of these three openings the argument counts as a plain name, whatever quotes
    // come later in it.
    if (s.empty() || (s[0] != '\'' && s.rfind("$'", 0) != 0 && s.rfind("\\'", 0) != 0))
        return std::nullopt;
    std::string out;
    for (std::size_t at = 0; at < s.size();) {
        if (s[at] == '\'') {
            const auto end = s.find('\'', at + 1);
            if (end == std::string::npos) return std::nullopt;
            out.append(s, at + 1, end - at - 1);
            at = end + 1;
        } else if (s.compare(at, 2, "\\'") == 0 || s.compare(at, 2, "\\\\") == 0) {
            out += s[at + 1];
            at += 2;
        } else if (s.compare(at, 2, "$'") == 0) {
            for (at += 2;;) {
                if (at >= s.size()) return std::nullopt;
                if (s[at] == '\'') break;
                if (s[at] != '\\') {
                    out += s[at++];
                    continue;
                }
                ++at;
                // readEscape also consumes an escaped quote, which is why \' doesn't close the
                // part.
                if (!readEscape(s, at, out)) return std::nullopt;
            }
            ++at;
        } else {
            // Text outside the quotes, as in 'a'b, spoils the whole argument.
            return std::nullopt;
        }
    }
    return out;
}

bool someReading(const std::string& argument,
                 const std::function<bool(const std::string&)>& valid) {
    if (valid(argument)) return true;
    const auto name = nameFromPrinted(argument);
    return name && valid(*name);
}

std::string nameOfArgument(const std::string& argument,
                           const std::function<bool(const std::string&)>& listed) {
    auto name = nameFromPrinted(argument);
    if (!name || listed(argument)) return argument;
    return *name;
}

}  // namespace tessarn::cli
