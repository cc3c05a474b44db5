#include "crypto/component.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace tessarn::crypto {
namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// An index in brackets or parentheses after the name is not part of it.
std::string stripIndex(const std::string& name) {
    if (name.size() < 2) return name;
    const char last = name.back();
    const char open = last == ']' ? '[' : last == ')' ? '(' : 0;
    if (!open) return name;
    const auto pos = name.rfind(open);
    return pos == std::string::npos || pos == 0 ? name : name.substr(0, pos);
}

std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// One double quote at each end is dropped, each independently of the other.
std::string dropQuotes(std::string s) {
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

}  // namespace

TipcComponent::TipcComponent(std::string className, bool& zeroMemoryFlag)
    : m_className(std::move(className)), m_zeroMemory(&zeroMemoryFlag) {
    addCommonSettings();
}

void TipcComponent::addCommonSettings() {
    auto integer = [this](const std::string& name, std::int32_t& target) {
        m_commonSettings.push_back(
            {name, SettingKind::Integer, [&target] { return std::to_string(target); },
             [this, &target](const std::string& v) {
                 bool ok = false;
                 const auto n = parseInteger(v, ok);
                 if (!ok) fail(kInvalidSettingValue, "Invalid config value.");
                 target = n;
             }});
    };
    m_commonSettings.push_back({"CodePage", SettingKind::Integer,
                                [this] { return std::to_string(m_codePage); },
                                [this](const std::string& v) {
                                    bool ok = false;
                                    const auto n = parseInteger(v, ok);
                                    if (!ok) fail(kInvalidSettingValue, "Invalid config value.");
                                    try {
                                        checkCodePage(n);
                                    } catch (const EIPCCore& e) {
                                        fail(e.Code, e.description());
                                    }
                                    m_codePage = n;
                                }});
    integer("CharsetMode", m_charsetMode);
    m_commonSettings.push_back({"LogDebugFile", SettingKind::Text,
                                [this] { return toStdString(m_logDebugFile); },
                                [this](const std::string& v) { m_logDebugFile = crypto::toBytes(v); }});
    integer("LogDebugOption", m_logDebugOption);
    m_commonSettings.push_back({"LastError", SettingKind::QueryOnly, [this] { return m_lastError; },
                                [](const std::string&) {}});
    m_commonSettings.push_back({"ZeroMemory", SettingKind::Boolean,
                                [this] { return std::string(*m_zeroMemory ? "True" : "False"); },
                                [this](const std::string& v) { *m_zeroMemory = parseBoolean(v); }});
}

void TipcComponent::addIntegerSetting(const std::string& name, std::int32_t& target) {
    addSetting({name, SettingKind::Integer, [&target] { return std::to_string(target); },
                [this, &target](const std::string& v) {
                    bool ok = false;
                    const auto n = parseInteger(v, ok);
                    if (!ok) fail(kInvalidSettingValue, "Invalid config value.");
                    target = n;
                }});
}

void TipcComponent::addBooleanSetting(const std::string& name, bool& target) {
    addSetting({name, SettingKind::Boolean, [&target] { return std::string(target ? "1" : "0"); },
                [&target](const std::string& v) { target = parseBoolean(v); }});
}

void TipcComponent::addTextSetting(const std::string& name, Bytes& target) {
    addSetting({name, SettingKind::Text, [&target] { return toStdString(target); },
                [&target](const std::string& v) { target = crypto::toBytes(v); }});
}

std::int32_t TipcComponent::parseInteger(const std::string& value, bool& ok) {
    ok = false;
    std::string digits = value;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    // One sign only: from_chars would take a second "-" ("--5", "0x-5") itself,
    // and negating its LLONG_MIN would overflow.
    if (digits.empty() || digits[0] == '-') return 0;
    long long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
    if (negative) n = -n;
    // Hex may spell the full 32-bit pattern (0xFFFFFFFF reads as -1).
    if (base == 16 && !negative && n > INT32_MAX && n <= UINT32_MAX)
        n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
    if (n < INT32_MIN || n > INT32_MAX) return 0;
    ok = true;
    return static_cast<std::int32_t>(n);
}

bool TipcComponent::parseBoolean(const std::string& value) {
    return equalsIgnoreCase(value, "TRUE") || equalsIgnoreCase(value, "yes") || value == "1";
}

const TipcComponent::Setting* TipcComponent::findSetting(const std::string& name) const {
    for (const auto* list : {&m_settings, &m_commonSettings})
        for (const auto& s : *list)
            if (equalsIgnoreCase(s.name, name)) return &s;
    return nullptr;
}

[[noreturn]] void TipcComponent::fail(int code, const std::string& description) {
    m_lastError = description;
    throw EIPCCore(code, description);
}

std::string TipcComponent::runConfig(const std::string& argument) {
    const auto eq = argument.find('=');
    const std::string name = stripIndex(argument.substr(0, eq));
    const Setting* setting = findSetting(name);
    const bool isSet = eq != std::string::npos;
    // A query-only setting cannot take a value, but LastError accepts and ignores one.
    if (!setting || (isSet && setting->kind == SettingKind::QueryOnly && setting->name != "LastError"))
        fail(kUnknownSetting, "Unknown config setting.");
    if (!isSet) return setting->get();
    setting->set(dropQuotes(trimBlanks(argument.substr(eq + 1))));
    return {};
}

std::string TipcComponent::configBytes(const std::string& argument) { return runConfig(argument); }

Text TipcComponent::Config(const Text& argument) {
    const Bytes arg = toBytes(argument);
    const std::string result = runConfig(toStdString(arg));
    return toText(crypto::toBytes(result));
}

}  // namespace tessarn::crypto
