#include "crypto/error.h"

#include "crypto/user_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tessarn::crypto {

// The translation's %1 replaced by hand, into the fixed buffer: a longer
// text is cut at a character's start rather than allocated for.
ENoMemory::ENoMemory(const char* step) noexcept {
    const std::string_view format = trOrSource(TESSARN_TEXT("crypto", "not enough memory for %1"));
    const std::size_t limit = sizeof m_text - 1;
    std::size_t length = 0;
    bool cut = false;
    auto append = [&](std::string_view part) {
        std::size_t n = cut ? 0 : std::min(part.size(), limit - length);
        if (n < part.size()) {
            cut = true;
            while (n > 0 && (static_cast<unsigned char>(part[n]) & 0xC0) == 0x80) --n;
        }
        std::memcpy(m_text + length, part.data(), n);
        length += n;
    };
    const auto at = format.find("%1");
    append(format.substr(0, at));
    if (at != std::string_view::npos) {
        append(step);
        append(format.substr(at + 2));
    }
    m_text[length] = '\0';
}

}  // namespace tessarn::crypto
