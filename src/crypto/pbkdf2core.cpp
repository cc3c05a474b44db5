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
    return detail::withCompression(d, [](auto c) { return decltype(c)::kDigestBytes; });
}

void pbkdf2Hmac(Digest d, const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt,
                std::size_t sn, std::int64_t iterations, std::uint8_t* out, std::size_t outn) {
    if (outn == 0) return;
    // RFC 8018 counts blocks in 32 bits; no caller asks for anything near that.
    if (iterations < 1) {
        std::fill(out, out + outn, 0);
        return;
    }
    detail::withCompression(d, [&](auto c) {
        detail::deriveKey<decltype(c)>(pw, pwn, salt, sn, iterations, out, outn);
    });
}

}  // namespace tessarn::crypto
