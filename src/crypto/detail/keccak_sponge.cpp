#include "crypto/detail/keccak_sponge.h"

#include "crypto/detail/word_order.h"
#include "crypto/secure.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarn::crypto::detail {
namespace {

// Lane i of the state holds the bytes 8i..8i+7 of a block in little-endian order.
void absorbWords(std::uint64_t* state, const std::uint8_t* bytes, std::size_t words) noexcept {
    for (std::size_t i = 0; i < words; ++i)
        state[i] ^= loadWord<std::uint64_t>(bytes + 8 * i, false);
}

void xorByte(std::uint64_t* state, std::size_t at, std::uint8_t byte) noexcept {
    state[at / 8] ^= static_cast<std::uint64_t>(byte) << (8 * (at % 8));
}

// The compiler clears 200 bytes with a rep stos, whose start-up costs more
// than the stores (and the key loops clear a state at every pass), and it
// makes one of a loop of stores it knows to be zero: so the zero is one it
// cannot see.
void clearLanes(std::uint64_t (&state)[26]) noexcept {
#if defined(__SSE2__) && defined(__GNUC__)
    __m128i zero = _mm_setzero_si128();
    asm("" : "+x"(zero));
    for (std::size_t i = 0; i < 26; i += 2)
        _mm_store_si128(reinterpret_cast<__m128i*>(state + i), zero);
#else
    for (std::uint64_t& lane : state) lane = 0;
#endif
}

}  // namespace

void KeccakSponge::digest(const std::uint8_t* message, std::size_t size, std::uint8_t* out) const {
    const KeccakPermute permute = m_permutation->permute;
    alignas(16) std::uint64_t state[26];  // the 25 lanes, cleared two at a time
    clearLanes(state);
    for (; size >= m_rate; message += m_rate, size -= m_rate) {
        absorbWords(state, message, m_rate / 8);
        permute(state);
    }
    // The rest of the message, then the padding: the suffix bits of the
    // padding byte, zeros, and a last 1 bit at the end of the block.
    absorbWords(state, message, size / 8);
    for (std::size_t i = size & ~std::size_t{7}; i < size; ++i) xorByte(state, i, message[i]);
    xorByte(state, size, m_padding);
    xorByte(state, m_rate - 1, 0x80);
    permute(state);
    // The digest is shorter than the rate: one squeeze.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, state, m_digestBytes);
    } else {
        for (std::size_t i = 0; i < m_digestBytes; ++i)
            out[i] = static_cast<std::uint8_t>(state[i / 8] >> (8 * (i % 8)));
    }
    wipe(state);
}

}  // namespace tessarn::crypto::detail
