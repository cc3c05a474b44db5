// A failing assertion names the result enums of the crypto layer and the core
// ("WipeEnd::NameOnly") instead of printing a number: GoogleTest finds
// PrintTo beside each type. Header only: every test program may include it.
#pragma once

#include "core/contacts_folder.h"
#include "core/keys.h"
#include "core/profile_wipe.h"
#include "crypto/files.h"

#include <array>
#include <ostream>
#include <string_view>

namespace tessarn::test_names {

// The name of value `v` in `names` (in the enum's order), or its number.
template <typename Enum, std::size_t N>
void printName(std::ostream* out, std::string_view type,
               const std::array<std::string_view, N>& names, Enum v) {
    const auto index = static_cast<std::size_t>(v);
    *out << type << "::";
    if (index < N)
        *out << names[index];
    else
        *out << static_cast<long long>(index);
}

}  // namespace tessarn::test_names

namespace tessarn::core {

inline void PrintTo(KeyInputFault v, std::ostream* out) {
    test_names::printName<KeyInputFault, 3>(out, "KeyInputFault",
                                            {"None", "TooShort", "PimTooSmall"}, v);
}
inline void PrintTo(ContactsRule v, std::ostream* out) {
    test_names::printName<ContactsRule, 4>(out, "ContactsRule",
                                           {"Given", "Portable", "DataFolder", "Working"}, v);
}
inline void PrintTo(WipeEnd v, std::ostream* out) {
    test_names::printName<WipeEnd, 6>(
        out, "WipeEnd",
        {"NoFile", "Overwritten", "StoppedAfterPass", "NameOnly", "NotWritable", "WipedMeanwhile"},
        v);
}

}  // namespace tessarn::core

namespace tessarn::crypto {

inline void PrintTo(SaveStep v, std::ostream* out) {
    test_names::printName<SaveStep, 2>(out, "SaveStep", {"Created", "Locked"}, v);
}
inline void PrintTo(WipeStep v, std::ostream* out) {
    test_names::printName<WipeStep, 5>(
        out, "WipeStep", {"Opened", "Locked", "TakenFromName", "PassWritten", "Removed"}, v);
}

}  // namespace tessarn::crypto
