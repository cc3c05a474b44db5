// Buffers for secrets: passwords, keys and derived bytes live in containers
// whose storage is wiped before it goes back to the heap.
#pragma once

#include <cryptopp/misc.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

namespace tessarn::crypto {

template <class T>
struct ZeroizingAllocator {
    using value_type = T;
    ZeroizingAllocator() noexcept = default;
    template <class U>
    ZeroizingAllocator(const ZeroizingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept {
        // SecureWipeBuffer is written so the compiler cannot drop it as a dead store.
        CryptoPP::SecureWipeBuffer(reinterpret_cast<std::uint8_t*>(p), n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const ZeroizingAllocator<U>&) const noexcept {
        return true;
    }
};

/// Byte string with explicit length; the storage of every component text property.
using Bytes = std::vector<std::uint8_t, ZeroizingAllocator<std::uint8_t>>;

/// 8-bit secret texts (derived key texts kept beside the window).
using SecureString = std::basic_string<char, std::char_traits<char>, ZeroizingAllocator<char>>;

/// Window texts are UTF-16, lengths counted in code units. They hold the
/// passwords, keys, salts and plain messages of the window, so their storage is
/// wiped like that of Bytes. (A text short enough for the string's inline
/// buffer, at most 7 units, lives inside the string object and is not.)
using Text = std::basic_string<char16_t, std::char_traits<char16_t>, ZeroizingAllocator<char16_t>>;

/// How test failures show a Text (the test framework finds it by argument-
/// dependent lookup): u"..." with \x escapes outside printable ASCII.
inline void PrintTo(const Text& text, std::ostream* os) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    *os << "u\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            *os << static_cast<char>(c);
            continue;
        }
        *os << "\\x";
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int digit = (c >> shift) & 0xF;
            if (leading && digit == 0 && shift > 0) continue;
            leading = false;
            *os << kDigits[digit];
        }
    }
    *os << '"';
}

/// Appends by one block copy. (The range forms of insert and of the
/// constructor copy byte by byte with an allocator of one's own, which tells
/// on texts of hundreds of megabytes.)
inline void appendBytes(Bytes& to, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const std::size_t at = to.size();
    to.resize(at + size);
    std::memcpy(to.data() + at, data, size);
}

/// Overwrites the contents of a buffer (Bytes, Text, SecureString or any other
/// contiguous container) where they lie and empties it. The storage stays with
/// the buffer for its next use; the allocator wipes it again when it goes back.
template <class Buffer>
void wipe(Buffer& buffer) noexcept {
    if (!buffer.empty())
        CryptoPP::SecureWipeBuffer(reinterpret_cast<std::uint8_t*>(buffer.data()),
                                   buffer.size() * sizeof(*buffer.data()));
    buffer.clear();
}

inline Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline std::string toStdString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace tessarn::crypto
