// Buddy names as tessarn-cli prints and takes them. A file name may hold
// anything but '/' and U+0000: a line feed would print as two names, a tab or
// an escape sequence would mislead a terminal, and a blank, a '*' or a "$("
// would be read by a shell as something else. Such names are printed quoted,
// the way bash reads them back ('sp ace', 'a'$'\n''b'), so that a printed
// name pasted into a command line gives the name itself; a script that reads
// the list line by line passes the quoted form as it is, and that form is
// taken back as a name wherever the command line takes one.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessarn::cli {

/// The name as it is, or its quoted form when bash would read it as
/// something else: it holds a control character (C0, DEL or C1), a blank or
/// a character that quotes, expands, globs or ends a word, or it starts with
/// '#' or '~' (or has '~' after '=' or ':').
std::string printedName(const std::string& name);

/// The name that a quoted form stands for; nothing when the argument is no
/// complete quoted form (it is then a name as it is).
std::optional<std::string> nameFromPrinted(const std::string& argument);

/// Whether some reading of an argument (as it is, or its quoted form read
/// back) passes `valid`: which one names the profile is known only with the
/// list (nameOfArgument).
bool someReading(const std::string& argument, const std::function<bool(const std::string&)>& valid);

/// The name an argument gives. A shell hands over the name itself, which
/// may look like a quoted form ("'x'" from the printed \''x'\'), a script the
/// quoted form as it is: a quoted form stands for the name it reads back to
/// unless `listed` holds the argument as it is. Any other argument is the
/// name as it is (`listed` is not asked then).
std::string nameOfArgument(const std::string& argument,
                           const std::function<bool(const std::string&)>& listed);

}  // namespace tessarn::cli
