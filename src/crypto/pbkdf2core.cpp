// The entry points of the PBKDF2 core. The parts live in detail/: the word
// loads and stores (word_order.h), the digests' compressions (compression.h),
// the HMAC and the PBKDF2 block on them (pbkdf2_prf.h), the threads that share
// out the blocks (pbkdf2_schedule.cpp) and KeyedHmac (keyed_hmac.cpp).
#include "crypto/pbkdf2core.h"

#include "crypto/detail/compression.h"
#include "crypto/detail/pbkdf2_prf.h"

#include <algorithm>

namespace tessarn::crypto {

std::size_t digestSize(Digest d) noexcept {
    // Only the sizes are read: any implementation of SHA-512 will do.
    return detail::withCompression(d, detail::kSha512Portable,
                                   [](auto c) { return decltype(c)::kDigestBytes; });
}

Pbkdf2Core::Pbkdf2Core() noexcept : Pbkdf2Core(detail::Pbkdf2Threading::Automatic) {}

Pbkdf2Core::Pbkdf2Core(detail::Pbkdf2Threading threading) noexcept
    : m_sha512(&detail::sha512Variants().fastest()), m_threading(threading) {}

Pbkdf2Core::Pbkdf2Core(detail::Sha512Variant sha512, detail::Pbkdf2Threading threading) noexcept
    : m_sha512(&detail::sha512Variants().runnable(sha512)), m_threading(threading) {}

void Pbkdf2Core::derive(Digest d, const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt,
                        std::size_t sn, std::int64_t iterations, std::uint8_t* out,
                        std::size_t outn) const {
    if (outn == 0) return;
    // RFC 8018 counts blocks in 32 bits; no caller asks for anything near that.
    if (iterations < 1) {
        std::fill(out, out + outn, 0);
        return;
    }
    detail::withCompression(d, *m_sha512, [&](auto c) {
        detail::deriveKey(c, m_threading, pw, pwn, salt, sn, iterations, out, outn);
    });
}

void pbkdf2Hmac(Digest d, const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt,
                std::size_t sn, std::int64_t iterations, std::uint8_t* out, std::size_t outn) {
    Pbkdf2Core().derive(d, pw, pwn, salt, sn, iterations, out, outn);
}

}  // namespace tessarn::crypto
