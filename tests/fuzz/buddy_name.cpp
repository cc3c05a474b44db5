// Names typed into the buddy name field: the normalisation that strips
// ".bddy" and the checks that a name is a plain file name and one a new
// profile takes. The normalisation is compared with a plain replace-all; a
// name that passes the check gives a path of exactly one file directly inside
// the profiles folder.
#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "crypto/codepage.h"
#include "fuzz_input.h"

#include <filesystem>

namespace {

using namespace tessarn;
using crypto::Text;
using tessarn::fuzz::Input;

// Left to right, non-overlapping, what is left of the text is not scanned again
// from before the cut.
Text replaceAll(const Text& s, std::u16string_view pattern) {
    Text out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, pattern.size(), pattern) == 0) {
            i += pattern.size();
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

bool validUtf16(const Text& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] >= 0xD800 && t[i] < 0xDC00) {
            if (i + 1 == t.size() || t[i + 1] < 0xDC00 || t[i + 1] >= 0xE000) return false;
            ++i;
        } else if (t[i] >= 0xDC00 && t[i] < 0xE000) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const Text typed = in.text((in.byte() & 1) != 0);
    const Text name = tessarn::core::normaliseBuddyName(typed);
    FUZZ_CHECK(name == replaceAll(typed, u".bddy"));
    FUZZ_CHECK(name.size() <= typed.size());

    // The file system's encoding of the name reads back to the name.
    const std::string utf8 = crypto::utf16ToUtf8(name);
    if (validUtf16(name)) FUZZ_CHECK(crypto::utf8ToUtf16(utf8) == name);

    if (!tessarn::core::checkBuddyName(name)) return 0;
    const std::filesystem::path path = tessarn::core::profilePath(name);
    FUZZ_CHECK(path.parent_path() == tessarn::core::kProfilesFolder);
    FUZZ_CHECK(path.filename().string() == utf8 + ".bddy");
    FUZZ_CHECK(utf8.find('/') == std::string::npos && utf8.find('\0') == std::string::npos);

    // A name a new profile takes is never hidden from the list, and its file
    // and the save's temporary file ".NAME.bddy.<20 digits>.tmp" fit the limit.
    if (tessarn::core::newProfileNameFault(name, 255) != tessarn::core::NewNameFault::None)
        return 0;
    FUZZ_CHECK(utf8[0] != '.');
    FUZZ_CHECK(1 + utf8.size() + 5 + 1 + 20 + 4 <= 255);
    return 0;
}
