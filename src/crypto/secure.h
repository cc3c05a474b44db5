// Buffers for secrets: passwords, keys and derived bytes live in containers
// whose storage is wiped before it goes back to the heap.
#pragma once

#include <cryptopp/misc.h>

#include <cstddef>
#include <cstdint>
#include <new>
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

/// Window texts are UTF-16, lengths counted in code units.
using Text = std::u16string;

inline Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string toStdString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace tessarn::crypto
