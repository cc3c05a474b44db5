/*
 * Answers "Name=value" and "Name" requests against a table of settings, each pairing a name with
 * closures that read and write one variable. Construction registers the common settings, and the
 * add functions append a component's own. A request reaches runConfig as bytes, either directly or
 * converted through the current code page; there the name is looked up, and the value is trimmed
 * and handed to the setting's closure. Number and flag closures interpret it with the parse
 * functions. Errors detected here go through fail, which leaves its description readable as
 * LastError.
 */
#include "crypto/component.h"

#include "i18n/translate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace tessarn::crypto {
namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // The size test comes first because this form of std::equal reads as many elements of b as a
    // has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // The unsigned char parameters keep bytes from 0x80 up non-negative; std::tolower
               // is undefined for other negative values than EOF.
               return std::tolower(x) == std::tolower(y);
           });
}

SecureString secure(const Bytes& b) {
    return SecureString(b.begin(), b.end());
}
Bytes bytesOf(const SecureString& s) {
    return Bytes(s.begin(), s.end());
}

// An index in brackets or parentheses after the name is not part of it.
std::string stripIndex(const std::string& name) {
    if (name.size() < 2) return name;
    const char last = name.back();
    const char open = last == ']' ? '[' : last == ')' ? '(' : 0;
    if (!open) return name;
    // The last opening bracket counts, so "a[1][2]" becomes "a[1]". A name without one, or one
    // that starts with it, stays whole.
    const auto pos = name.rfind(open);
    return pos == std::string::npos || pos == 0 ? name : name.substr(0, pos);
}

// Leading and trailing blanks go, then one double quote at each end, each
// independently of the other.
SecureString settingValue(const SecureString& s) {
    auto first = s.find_first_not_of(' ');
    if (first == SecureString::npos) return {};
    auto last = s.find_last_not_of(' ');
    if (s[first] == '"') ++first;
    // Blanks inside the quotes survive. For a lone quote, first has already moved to 1 while last
    // stays 0, so the length below is 0 and the value is empty.
    if (first <= last && s[last] == '"') --last;
    if (first > last + 1) return {};
    return s.substr(first, last + 1 - first);
}

}  // namespace

// Only the flag's address is kept, so the flag must outlive the component, and components given
// the same flag share its value.
TipcComponent::TipcComponent(std::string className, bool& zeroMemoryFlag)
    : m_className(std::move(className)), m_zeroMemory(&zeroMemoryFlag) {
    addCommonSettings();
}

void TipcComponent::addCommonSettings() {
    // Fills the common list, where addIntegerSetting would add to the component's own. The
    // closures hold this and references to members, which stay valid because the component cannot
    // be copied.
    auto integer = [this](const std::string& name, std::int32_t& target) {
        m_commonSettings.push_back(
            {name, SettingKind::Integer, [&target] { return std::to_string(target); },
             [this, &target](const std::string& v) {
                 bool ok = false;
                 const auto n = parseInteger(v, ok);
                 if (!ok) fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
                 target = n;
             }});
    };
    m_commonSettings.push_back(
        {"CodePage", SettingKind::Integer, [this] { return std::to_string(m_codePage); },
         [this](const std::string& v) {
             bool ok = false;
             const auto n = parseInteger(v, ok);
             if (!ok) fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
             // The check runs before the assignment, so a refused code page leaves the old one in
             // force. Its exception is raised again through fail to record it as LastError.
             try {
                 checkCodePage(n);
             } catch (const EIPCCore& e) {
                 fail(e.Code, e.description());
             }
             m_codePage = n;
         }});
    integer("CharsetMode", m_charsetMode);
    m_commonSettings.push_back({"LogDebugFile", SettingKind::String, nullptr, nullptr,
                                [this] { return secure(m_logDebugFile); },
                                [this](const SecureString& v) { m_logDebugFile = bytesOf(v); }});
    integer("LogDebugOption", m_logDebugOption);
    m_commonSettings.push_back({"LastError", SettingKind::QueryOnly, [this] { return m_lastError; },
                                [](const std::string&) {}});
    m_commonSettings.push_back({"ZeroMemory", SettingKind::Boolean,
                                [this] { return std::string(*m_zeroMemory ? "True" : "False"); },
                                [this](const std::string& v) { *m_zeroMemory = parseBoolean(v); }});
}

// The target is held by reference and must live as long as the setting can be used. A value that
// does not parse leaves it unchanged.
void TipcComponent::addIntegerSetting(const std::string& name, std::int32_t& target) {
    addSetting({name, SettingKind::Integer, [&target] { return std::to_string(target); },
                [this, &target](const std::string& v) {
                    bool ok = false;
                    const auto n = parseInteger(v, ok);
                    if (!ok)
                        fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
                    target = n;
                }});
}

void TipcComponent::addBooleanSetting(const std::string& name, bool& target) {
    addSetting({name, SettingKind::Boolean, [&target] { return std::string(target ? "1" : "0"); },
                [&target](const std::string& v) { target = parseBoolean(v); }});
}

void TipcComponent::addTextSetting(const std::string& name, Bytes& target) {
    // With get and set null, runConfig must try the text pair first: calling an empty
    // std::function throws.
    addSetting({name, SettingKind::String, nullptr, nullptr, [&target] { return secure(target); },
                [&target](const SecureString& v) { target = bytesOf(v); }});
}

// Returns 0 with ok false on failure, so callers must test ok to tell that from a real 0. Blanks
// are not skipped here; runConfig has trimmed them before.
std::int32_t TipcComponent::parseInteger(const std::string& value, bool& ok) {
    ok = false;
    std::string digits = value;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    int base = 10;
    // A bare "0x" is too short for this branch and fails later as decimal, since parsing stops at
    // the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    // One sign only: from_chars would take a second "-" ("--5", "0x-5") itself,
    // and negating its LLONG_MIN would overflow.
    if (digits.empty() || digits[0] == '-') return 0;
    long long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
    // The whole text must be consumed: "12a" stops at the a and is refused, as is a number too
    // large for long long.
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    if (negative) n = -n;
    // Hex may spell the full 32-bit pattern (0xFFFFFFFF reads as -1).
    if (base == 16 && !negative && n > INT32_MAX && n <= UINT32_MAX)
        n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    // Decimal 2147483648 is refused here, while 0x80000000 has already become -2147483648 above.
    if (n < INT32_MIN || n > INT32_MAX) return 0;
    ok = true;
    return static_cast<std::int32_t>(n);
}

bool TipcComponent::parseBoolean(const std::string& value) {
    // Any other text, the empty one included, counts as false and raises no error.
    return equalsIgnoreCase(value, "TRUE") || equalsIgnoreCase(value, "yes") || value == "1";
}

const TipcComponent::Setting* TipcComponent::findSetting(const std::string& name) const {
    // A component's own setting hides a common one of the same name. The pointer returned goes
    // into a vector, so adding a setting may invalidate it.
    for (const auto* list : {&m_settings, &m_commonSettings})
        for (const auto& s : *list)
            if (equalsIgnoreCase(s.name, name)) return &s;
    return nullptr;
}

[[noreturn]] void TipcComponent::fail(int code, const std::string& description) {
    // Stored before the throw, and not cleared by later successful calls.
    m_lastError = description;
    throw EIPCCore(code, description);
}

// The argument and the value can carry a secret (a salt), so they stay in
// wiped storage; names and the values of number and flag settings do not.
SecureString TipcComponent::runConfig(const SecureString& argument) {
    const auto eq = argument.find('=');
    const auto nameEnd = eq == SecureString::npos
                             ? argument.end()
                             : argument.begin() + static_cast<SecureString::difference_type>(eq);
    const std::string name = stripIndex(std::string(argument.begin(), nameEnd));
    const Setting* setting = findSetting(name);
    const bool isSet = eq != SecureString::npos;
    // A query-only setting cannot take a value, but LastError accepts and ignores one.
    if (!setting ||
        (isSet && setting->kind == SettingKind::QueryOnly && setting->name != "LastError"))
        fail(kUnknownSetting, i18n::tr("crypto", "Unknown config setting."));
    if (!isSet) {
        if (setting->getText) return setting->getText();
        const std::string value = setting->get();
        return SecureString(value.begin(), value.end());
    }
    // The split was at the first "=", so further ones belong to the value: "X=a=b" sets X to
    // "a=b".
    const SecureString value = settingValue(argument.substr(eq + 1));
    if (setting->setText)
        setting->setText(value);
    else
        setting->set(std::string(value.begin(), value.end()));
    return {};
}

std::string TipcComponent::configBytes(const std::string& argument) {
    const SecureString result = runConfig(SecureString(argument.begin(), argument.end()));
    return std::string(result.begin(), result.end());
}

Text TipcComponent::Config(const Text& argument) {
    // The conversion stops at the first U+0000 and uses the code page in force before the request,
    // even when the request changes it.
    const Bytes arg = toBytes(argument);
    const SecureString result = runConfig(secure(arg));
    return toText(bytesOf(result));
}

}  // namespace tessarn::crypto
