// The message between the terminal and the components, piece by piece as it
// is read or made. Encrypt's: the memo's CR LF line breaks, then the bytes in
// the components' code page up to the first U+0000. Decrypt's: the code-page
// bytes as UTF-8, with the memo's line breaks as the terminal's. Either gives
// what the whole text would give.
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

private:
    void text(const std::uint8_t* data, std::size_t size);
    void ascii(const std::uint8_t* data, std::size_t size);
    void convert(const std::uint8_t* data, std::size_t size);
    void lossy();

    bool m_memoLineBreaks;
    std::string m_what;
    Out m_out;
    std::function<void()> m_onLossy;
    bool m_previousCr = false;
    bool m_afterNul = false;  // the components see nothing from U+0000 on
    bool m_warned = false;
    crypto::Bytes m_mapped, m_pending, m_converted;
};

/// The message that decrypt gives, as the terminal takes it.
class PlainText {
public:
    using Out = MessageText::Out;

    /// With `terminalLineBreaks`, CR LF becomes LF (a CR at the end of one
    /// piece is held until the next shows what follows it).
    PlainText(bool terminalLineBreaks, Out out);

    void put(const std::uint8_t* data, std::size_t size);
    /// A CR held at the very end goes out as it is.
    void end();

private:
    bool m_terminalLineBreaks;
    Out m_out;
    bool m_heldCr = false;
    std::string m_utf8;
    crypto::Bytes m_mapped;
};

}  // namespace tessarn::cli
