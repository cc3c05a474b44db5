#pragma once

#include "crypto/error.h"
#include "i18n/translate.h"

#include <stdexcept>
#include <string>

namespace tessarn::crypto {

/// The failure of a crypto component: a code and the message "code: description".
class EIPCCore : public ETessarn {
public:
    EIPCCore(int code, const std::string& description)
        : ETessarn(std::to_string(code) + ": " + description),
          Code(code),
          m_description(description) {}
    const std::string& description() const noexcept { return m_description; }

    int Code;

private:
    std::string m_description;
};

/// Raised when a component cannot be constructed ("Error initializing TipcX.").
class EOutOfMemory : public ETessarn {
public:
    explicit EOutOfMemory(const std::string& className)
        : ETessarn(i18n::arg(i18n::tr("crypto", "Error initializing %1."), {className})) {}
};

// Codes shared by every component.
inline constexpr int kUnknownSetting = -1;
inline constexpr int kOutOfMemory = 200;
// Our own code for a Config value that its kind cannot take (an integer setting
// given "abc", an unknown code page); the Parts name no code for it.
inline constexpr int kInvalidSettingValue = -2;

}  // namespace tessarn::crypto
