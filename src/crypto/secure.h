// Buffers for secrets: passwords, keys and derived bytes live in containers
// whose storage is wiped before it goes back to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessarn::crypto {

/// Wipes bytes in place by address: the one primitive every wipe goes through,
/// and the way for storage that is no standard container (a Qt string's).
/// explicit_bzero is never dropped as a dead store and clears a word at a time,
/// which the wipes in the key-derivation loops need.
inline void wipe(void* data, std::size_t bytes) noexcept {
    if (bytes != 0) ::explicit_bzero(data, bytes);
}

template <class T>
struct ZeroizingAllocator {
    using value_type = T;
    ZeroizingAllocator() noexcept = default;
    template <class U>
    ZeroizingAllocator(const ZeroizingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept {
        wipe(static_cast<void*>(p), n * sizeof(T));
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
/// wiped like that of Bytes.
///
/// What the allocator does not reach: a string keeps a short text inside the
/// object itself (with this standard library, up to 7 units for Text and up to
/// 15 bytes for SecureString and std::string), and those characters stay in the
/// object's memory (a stack frame, a member) after it is destroyed, and in the
/// source of a move, which copies them. Wherever such a text is a secret, wipe()
/// or Wiped<> clears the inline buffer too; a Bytes vector has no inline buffer.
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

/// The one way to wipe a buffer (Bytes, Text, SecureString, std::string or any
/// other contiguous container) in place: its whole storage, contents and spare
/// capacity, is overwritten and the buffer is left empty. The storage stays with
/// the buffer for its next use; the allocator wipes it again when it goes back.
/// A short string's storage is the inline buffer inside the object, so this
/// also reaches the texts that the allocator never sees.
template <class Buffer>
void wipe(Buffer& buffer) noexcept {
    buffer.resize(buffer.capacity());
    wipe(static_cast<void*>(buffer.data()), buffer.size() * sizeof(*buffer.data()));
    buffer.clear();
}

/// The same for a fixed array (a block, a few words of generator state).
template <class T, std::size_t N>
void wipe(T (&array)[N]) noexcept {
    wipe(static_cast<void*>(array), sizeof array);
}

/// A buffer that is wiped when it goes out of scope: for a short secret held
/// in a local (a key password, a salt), whose characters would otherwise stay
/// in the object's inline buffer on the stack.
template <class Buffer>
class Wiped {
public:
    Wiped() = default;
    explicit Wiped(Buffer buffer) noexcept : m_buffer(std::move(buffer)) {}
    ~Wiped() { wipe(m_buffer); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

    Buffer& operator*() noexcept { return m_buffer; }
    Buffer* operator->() noexcept { return &m_buffer; }

private:
    Buffer m_buffer;
};

inline Bytes toBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
inline std::string toStdString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace tessarn::crypto
