// The ASCII armor: strict PEM with the label "AGE ENCRYPTED FILE", padded
// base64 in lines of 64 columns, the last one shorter or as long. Reading
// allows white space that a text box or a mail client adds: blank lines
// before and after the block, blanks around any of its lines, CR LF line
// ends; anything else out of place is no armor. Each message has one armor,
// whatever carried it.
#pragma once

#include "age/age.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarn::age {

inline constexpr std::size_t kArmorColumns = 64;

/// Armors binary bytes fed in pieces; each full line goes to the sink.
class ArmorWriter {
public:
    explicit ArmorWriter(Sink& out);
    void update(const std::uint8_t* data, std::size_t size);
    void finish();

private:
    void writeLine(const std::uint8_t* data, std::size_t size);

    Sink& m_out;
    Bytes m_pending;  // less than a line's bytes
    std::string m_line;
};

/// The armor's length for `size` binary bytes.
std::size_t armorLength(std::size_t size) noexcept;

/// Reads armor fed in pieces, a line at a time, and passes the bytes on.
/// Raises AgeError(BadArmor) at the first line out of place.
class ArmorReader {
public:
    explicit ArmorReader(Sink& out);
    void update(const std::uint8_t* data, std::size_t size);
    /// The end of the text: false when it ends inside the armor, before its
    /// END line (a last line cut short is then left out: the bytes before it
    /// tell whether the message is whole).
    bool finish();

private:
    void line(std::string_view text);
    void gather(const char* data, std::size_t size);

    Sink& m_out;
    enum class State { Before, Body, After } m_state = State::Before;
    bool m_lastLine = false;  // a line shorter than full, or padded, was read
    bool m_anyLine = false;
    std::string m_line;        // a line split between two pieces of input
    bool m_blankTail = false;  // m_line is whole: only blanks may follow on its line
};

}  // namespace tessarn::age
