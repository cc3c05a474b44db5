// The reading side of a profile file without the key derivations: any bytes a
// file can hold, decoded as the memo loads a file, then split into the four
// fields of the plain record. The decoded text has only CR LF line breaks;
// the record's fields joined again give back the text they came from; a file
// in the code page without line breaks or byte-order mark round-trips to the
// same bytes.
#include "core/buddy_names.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "fuzz_input.h"
#include "window_logic/window_state.h"

#include <algorithm>

namespace {

using namespace tessarn;
using crypto::Text;

bool onlyCrLf(const Text& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' && (i + 1 == t.size() || t[i + 1] != u'\n')) return false;
        if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r')) return false;
    }
    return true;
}

std::size_t countBreaks(const Text& t) {
    std::size_t n = 0;
    for (std::size_t at = t.find(app::kLineBreak); at != Text::npos;
         at = t.find(app::kLineBreak, at + 2))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const crypto::Bytes bytes(data, data + size);
    const Text text = core::decodeFileText(bytes);
    FUZZ_CHECK(onlyCrLf(text));

    const bool hasBom = (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ||
                        (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) ||
                                       (data[0] == 0xFE && data[1] == 0xFF)));
    if (!hasBom) {
        FUZZ_CHECK(text.size() >= size);  // every byte is a character, breaks may grow
        if (std::none_of(data, data + size, [](std::uint8_t c) { return c == '\r' || c == '\n'; }))
            FUZZ_CHECK(core::encodeMemoText(text) == bytes);
    }

    const auto fields = tessarn::core::readProfileRecord(text);
    const Text joined = tessarn::core::profileRecord(fields[0], fields[1], fields[2], fields[3]);
    const std::size_t breaks = countBreaks(text);
    if (text.empty()) {
        for (const Text& f : fields) FUZZ_CHECK(f.empty());
    } else if (breaks < 3) {
        // Missing lines read as empty: the text plus the missing breaks.
        Text padded = text;
        for (std::size_t i = breaks; i < 3; ++i) padded += app::kLineBreak;
        FUZZ_CHECK(joined == padded);
    } else {
        // Lines after the fourth are ignored.
        FUZZ_CHECK(text.compare(0, joined.size(), joined) == 0);
        FUZZ_CHECK(joined.size() == text.size() ||
                   text.compare(joined.size(), 2, app::kLineBreak) == 0);
    }
    return 0;
}
