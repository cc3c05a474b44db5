// Buddy names as tessarn-cli prints and takes them. A file name may hold
// anything but '/' and U+0000: a line feed would print as two names, a tab or
// an escape sequence would mislead a terminal. Such names are printed quoted,
// the way a POSIX shell reads them back ('a'$'\n''b'), and that form is taken
// back as a name wherever the command line takes one.
#pragma once

#include <optional>
#include <string>

namespace tessarn::cli {

/// The name as it is, or its quoted form when it holds a control character
/// (C0, DEL or C1), a backslash, or starts the way a quoted form does.
std::string printedName(const std::string& name);

/// The name that a quoted form stands for; nothing when the argument is no
/// complete quoted form (it is then a name as it is).
std::optional<std::string> nameFromPrinted(const std::string& argument);

/// The name an argument gives: the quoted form read back, or the argument.
inline std::string nameOfArgument(const std::string& argument) {
    auto name = nameFromPrinted(argument);
    return name ? *name : argument;
}

}  // namespace tessarn::cli
