// The one base of the failures the system raises itself. Its what() is the
// text a user reads (UTF-8); the window shows it in a box and the command
// line prints it, both through core/errors.h.
#pragma once

#include <new>
#include <stdexcept>

namespace tessarn::crypto {

class ETessarn : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Memory that a step could not have: still a std::bad_alloc for whoever
/// catches those, and what() names the step ("not enough memory for the key
/// stretching"). Nothing is allocated for it: memory has just run out.
class ENoMemory : public std::bad_alloc {
public:
    /// `step` names what needed the memory ("reading the input"), in the
    /// language in use.
    explicit ENoMemory(const char* step) noexcept;
    const char* what() const noexcept override { return m_text; }

private:
    char m_text[96];
};

}  // namespace tessarn::crypto
