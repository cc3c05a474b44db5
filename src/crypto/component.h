// The base that every crypto component shares: text conversion through its
// code page, the Config settings channel, the common settings and errors.
#pragma once

#include "crypto/codepage.h"
#include "crypto/eipccore.h"
#include "crypto/secure.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessarn::crypto {

class TipcComponent {
public:
    virtual ~TipcComponent() = default;
    TipcComponent(const TipcComponent&) = delete;
    TipcComponent& operator=(const TipcComponent&) = delete;

    /// "Name=value" sets (returns empty text), "Name" queries (returns the value).
    Text Config(const Text& argument);
    /// The same on bytes, without the text conversion.
    std::string configBytes(const std::string& argument);

    const std::string& className() const noexcept { return m_className; }
    int codePage() const noexcept { return m_codePage; }
    bool zeroMemory() const noexcept { return *m_zeroMemory; }
    const std::string& lastError() const noexcept { return m_lastError; }

    Bytes toBytes(const Text& text) const { return textToBytes(text, m_codePage); }
    Text toText(const Bytes& bytes) const { return bytesToText(bytes, m_codePage); }

protected:
    /// zeroMemoryFlag is the class's process-wide ZeroMemory setting.
    TipcComponent(std::string className, bool& zeroMemoryFlag);

    enum class SettingKind { Integer, Boolean, String, QueryOnly };
    struct Setting {
        std::string name;
        SettingKind kind;
        std::function<std::string()> get;             // value as Config reports it
        std::function<void(const std::string&)> set;  // raw value text after trimming
        // Text settings can hold secrets (a salt): when given, these take and
        // give the value in wiped storage instead of get and set.
        std::function<SecureString()> getText = nullptr;
        std::function<void(const SecureString&)> setText = nullptr;
    };
    /// Component settings are looked up before the common ones.
    void addSetting(Setting setting) { m_settings.push_back(std::move(setting)); }
    void addIntegerSetting(const std::string& name, std::int32_t& target);
    void addBooleanSetting(const std::string& name, bool& target);
    void addTextSetting(const std::string& name, Bytes& target);

    /// Records the description as LastError and throws EIPCCore.
    [[noreturn]] void fail(int code, const std::string& description);

public:
    /// Helpers for the Config value rules, shared with the tests.
    static std::int32_t parseInteger(const std::string& value, bool& ok);
    static bool parseBoolean(const std::string& value);

private:
    const Setting* findSetting(const std::string& name) const;
    SecureString runConfig(const SecureString& argument);
    void addCommonSettings();

    std::string m_className;
    bool* m_zeroMemory;
    std::int32_t m_codePage = kAnsiCodePage;
    std::int32_t m_charsetMode = 0;
    Bytes m_logDebugFile;
    std::int32_t m_logDebugOption = 0;
    std::string m_lastError;
    std::vector<Setting> m_settings;        // the component's own
    std::vector<Setting> m_commonSettings;  // those every component knows
};

}  // namespace tessarn::crypto
