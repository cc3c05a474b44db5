// The header: the version line, one scrypt stanza wrapping the file key under
// the passphrase, and the MAC over both under a key made of the file key.
#pragma once

#include "age/payload.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarn::age {

inline constexpr std::size_t kScryptSaltSize = 16;

/// The header that wraps the file key for the passphrase.
std::string writeHeader(const FileKey& fileKey, std::string_view passphrase,
                        const std::uint8_t salt[kScryptSaltSize], int workFactor);

/// The header's length for a work factor (it varies with its digits only).
std::size_t headerLength(int workFactor) noexcept;

/// Reads a header fed in pieces, line by line, with no line longer than a
/// header of this kind has, so that memory stays bounded on any input.
class HeaderReader {
public:
    HeaderReader(std::string_view passphrase, int maxWorkFactor, Stretch stretch);
    ~HeaderReader();

    /// Takes bytes up to the header's end: the number taken. Once done(), the
    /// file key is unwrapped and the MAC verified; raises AgeError otherwise.
    std::size_t update(const std::uint8_t* data, std::size_t size);
    bool done() const noexcept { return m_done; }
    const FileKey& fileKey() const noexcept { return m_fileKey; }

private:
    void line(std::string_view text);
    /// The start of a stanza line, whole or cut short where it grew too long.
    void stanzaStart(std::string_view text) const;
    void stanzaLine(std::string_view text);
    void macLine(std::string_view text);

    crypto::SecureString m_passphrase;
    int m_maxWorkFactor;
    Stretch m_stretch;
    enum class Expect { Version, Stanza, StanzaBody, Mac } m_expect = Expect::Version;
    std::string m_header;  // every byte so far, which the MAC covers
    std::size_t m_lineStart = 0;
    int m_stanzas = 0;
    int m_workFactor = 0;
    Bytes m_salt;
    Bytes m_body;
    FileKey m_fileKey{};
    bool m_done = false;
};

}  // namespace tessarn::age
