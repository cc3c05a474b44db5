// What a user reads when an operation fails: the one mapping from what was
// raised to a text. The system's own failures share crypto::ETessarn and
// carry their text; a failure of the standard library carries its own; one of
// no known kind gets kUnknownFailure rather than an empty box.
#pragma once

#include "crypto/error.h"
#include "crypto/secure.h"
#include "crypto/user_text.h"

#include <exception>
#include <string>
#include <string_view>

namespace tessarn::core {

using crypto::Text;

inline constexpr crypto::UserText kUnknownFailure{
    TESSARN_TEXT("core", "The operation failed unexpectedly.")};

/// A failure whose message needs its second paragraph wherever it is shown
/// (a box, or a line of the command line).
class EFailureWithDetail : public crypto::ETessarn {
public:
    EFailureWithDetail(const std::string& message, Text detail)
        : ETessarn(message), m_detail(std::move(detail)) {}
    const Text& detail() const { return m_detail; }

private:
    Text m_detail;
};

/// The text of a failure (UTF-16, as a box shows it).
Text errorText(const std::exception_ptr& failure);
/// The same in UTF-8, as the command line prints it.
std::string errorTextUtf8(const std::exception_ptr& failure);

}  // namespace tessarn::core
