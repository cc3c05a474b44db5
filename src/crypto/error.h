// The one base of the failures the system raises itself. Its what() is the
// text a user reads (UTF-8); the window shows it in a box and the command
// line prints it, both through core/errors.h.
#pragma once

#include <stdexcept>

namespace tessarn::crypto {

class ETessarn : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessarn::crypto
