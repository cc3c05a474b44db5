// The one PBKDF2-HMAC (RFC 8018) of the system. Every derivation goes through
// here: the key pipeline, the profile keys and the cipher key passwords.
#pragma once

#include "crypto/detail/pbkdf2core_threading.h"
#include "crypto/detail/sha512_compress.h"
#include "crypto/operation.h"
#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarn::crypto {

enum class Digest { SHA1, SHA224, SHA256, SHA384, SHA512, MD5, RIPEMD160 };

std::size_t digestSize(Digest digest) noexcept;

/// The core with its implementation: the SHA-512 compression it runs (for
/// SHA-384 and SHA-512) and how it spreads a long key over threads. The
/// product derives on the default, the fastest compression this processor
/// runs and automatic threading; tests and benchmarks name the variant and
/// the threading they compare. Every choice gives the same bytes.
class Pbkdf2Core {
public:
    Pbkdf2Core() noexcept;
    /// The fastest compression with the threading given.
    explicit Pbkdf2Core(detail::Pbkdf2Threading threading) noexcept;
    /// A variant this processor does not run gives the fastest that it does
    /// (sha512Variant() tells which).
    Pbkdf2Core(detail::Sha512Variant sha512, detail::Pbkdf2Threading threading) noexcept;

    detail::Sha512Variant sha512Variant() const noexcept { return m_sha512->variant; }
    const detail::Sha512Implementation& sha512() const noexcept { return *m_sha512; }
    detail::Pbkdf2Threading threading() const noexcept { return m_threading; }

    /// Derives outSize bytes. iterations < 1 gives all-zero bytes. Reports to
    /// and honours the calling thread's OperationObserver (throws ECancelled).
    /// Blocks of a long key may be computed on separate threads; the result is
    /// always that of the sequential computation.
    void derive(Digest digest, const std::uint8_t* password, std::size_t passwordSize,
                const std::uint8_t* salt, std::size_t saltSize, std::int64_t iterations,
                std::uint8_t* out, std::size_t outSize) const;
    Bytes derive(Digest digest, const Bytes& password, const Bytes& salt, std::int64_t iterations,
                 std::size_t outSize) const {
        Bytes out(outSize);
        derive(digest, password.data(), password.size(), salt.data(), salt.size(), iterations,
               out.data(), out.size());
        return out;
    }

private:
    const detail::Sha512Implementation* m_sha512;
    detail::Pbkdf2Threading m_threading;
};

/// Pbkdf2Core::derive on the default core.
void pbkdf2Hmac(Digest digest, const std::uint8_t* password, std::size_t passwordSize,
                const std::uint8_t* salt, std::size_t saltSize, std::int64_t iterations,
                std::uint8_t* out, std::size_t outSize);

/// HMAC (RFC 2104) keyed once for many messages under the same key, on the
/// compression functions of the PBKDF2 core.
class KeyedHmac {
public:
    KeyedHmac(Digest digest, const std::uint8_t* key, std::size_t keySize,
              const Pbkdf2Core& core = Pbkdf2Core());
    ~KeyedHmac();
    KeyedHmac(const KeyedHmac&) = delete;
    KeyedHmac& operator=(const KeyedHmac&) = delete;

    std::size_t size() const noexcept { return digestSize(m_digest); }
    /// Writes size() bytes to out. The compression leaves its schedule, of a
    /// secret message, on the stack below the caller's frame: compute wipes it
    /// there after each call, unless burnStack is false, for a caller of many
    /// calls in a row that wipes that area once when done.
    void compute(const std::uint8_t* message, std::size_t messageSize, std::uint8_t* out,
                 bool burnStack = true) const;

    struct Impl;

private:
    Digest m_digest;
    std::unique_ptr<Impl> m_impl;
};

inline Bytes pbkdf2Hmac(Digest digest, const Bytes& password, const Bytes& salt,
                        std::int64_t iterations, std::size_t outSize) {
    return Pbkdf2Core().derive(digest, password, salt, iterations, outSize);
}

}  // namespace tessarn::crypto
