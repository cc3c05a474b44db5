// KeyedHmac: the HMAC of the PBKDF2 core, for callers with many messages
// under one key.
#include "crypto/detail/compression.h"
#include "crypto/detail/pbkdf2_prf.h"
#include "crypto/pbkdf2core.h"

#include <memory>

namespace tessarn::crypto {

// Hides the compression type behind a virtual call, so the digest can be chosen at run time.
struct KeyedHmac::Impl {
    virtual ~Impl() = default;
    virtual void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out,
                     bool burnStack) const = 0;
};

namespace {

template <class C>
struct KeyedPrf final : KeyedHmac::Impl {
    // Prf hashes the key into its two saved states here and keeps no pointer to it, so the caller
    // may wipe the key afterwards.
    KeyedPrf(const C& compression, const std::uint8_t* key, std::size_t size)
        : prf(compression, key, size) {}
    void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out,
             bool burnStack) const override {
        prf.mac(msg, size, out, burnStack);
    }
    detail::Prf<C> prf;
};

}  // namespace

KeyedHmac::KeyedHmac(Digest digest, const std::uint8_t* key, std::size_t keySize,
                     const Pbkdf2Core& core)
    : m_digest(digest),
      m_impl(detail::withCompression(digest, core.sha512(), [&](auto c) -> std::unique_ptr<Impl> {
          // The lambda's declared return type is needed because each compression type yields a
          // different KeyedPrf.
          return std::make_unique<KeyedPrf<decltype(c)>>(c, key, keySize);
      })) {}

// Defined here, where Impl is complete; destroying the KeyedPrf wipes Prf's saved states.
KeyedHmac::~KeyedHmac() = default;

// out must hold a full digest; the keyed states stay unchanged between messages.
void KeyedHmac::compute(const std::uint8_t* message, std::size_t size, std::uint8_t* out,
                        bool burnStack) const {
    m_impl->mac(message, size, out, burnStack);
}

}  // namespace tessarn::crypto
