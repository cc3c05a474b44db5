// The message of encrypt as the components take it, made as it is read: the
// memo's CR LF line breaks, then the bytes in the components' code page up to
// the first U+0000. Piece by piece it gives what the whole input would give.
#pragma once

#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tessarn::cli {

class MessageText {
public:
    using Out = std::function<void(const std::uint8_t* data, std::size_t size)>;

    /// `what` names the input in the failure "<what> is not valid UTF-8";
    /// `onLossy` runs once, at the first character the ciphers do not see as
    /// it is (one that Windows-1252 lacks, or U+0000 and all after it).
    MessageText(bool memoLineBreaks, std::string what, Out out, std::function<void()> onLossy);

    void put(const std::uint8_t* data, std::size_t size);
    /// A character that the input leaves unfinished is invalid UTF-8.
    void end();
    /// The bytes taken so far with their line breaks as the memo's.
    std::uint64_t memoBytes() const noexcept { return m_memoBytes; }

private:
    void text(const std::uint8_t* data, std::size_t size);
    void convert(const std::uint8_t* data, std::size_t size);
    void lossy();

    bool m_memoLineBreaks;
    std::string m_what;
    Out m_out;
    std::function<void()> m_onLossy;
    bool m_previousCr = false;
    std::uint64_t m_memoBytes = 0;
    bool m_afterNul = false;  // the components see nothing from U+0000 on
    bool m_warned = false;
    crypto::Bytes m_mapped, m_pending, m_converted;
};

}  // namespace tessarn::cli
