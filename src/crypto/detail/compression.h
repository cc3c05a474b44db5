// The digests of the PBKDF2 core seen through their compression functions, and
// the one mapping from a Digest to its compression.
#pragma once

#ifndef CRYPTOPP_ENABLE_NAMESPACE_WEAK
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#endif

#include "crypto/detail/sha512_compress.h"
#include "crypto/detail/wipe_on_exit.h"
#include "crypto/detail/word_order.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessarn::crypto::detail {

// The library's compression function of a digest.
template <class H>
struct LibraryTransform {
    void transform(typename H::HashWordType* state, const typename H::HashWordType* block) const {
        H::Transform(state, block);
    }
    static void burn() noexcept {}
};

// SHA-384 and SHA-512 share the compression, in the implementation the core
// was given; it leaves its schedule on the stack for the caller to burn.
struct Sha512CoreTransform {
    explicit Sha512CoreTransform(const Sha512Implementation& chosen) noexcept
        : implementation(&chosen) {}
    void transform(std::uint64_t* state, const std::uint64_t* block) const {
        implementation->compress(state, block, state);
    }
    static void burn() noexcept { burnStack(); }
    const Sha512Implementation* implementation;
};

// SHA-512 also runs the whole iteration loop of PBKDF2 on its own: its digest
// fills the first half of the next block exactly.
struct Sha512CoreChain : Sha512CoreTransform {
    using Sha512CoreTransform::Sha512CoreTransform;
    void chain(const std::uint64_t* inner, const std::uint64_t* outer, std::uint64_t* block,
               std::uint64_t* acc, std::int64_t n) const {
        implementation->chain(inner, outer, block, acc, n);
    }
};

// One digest seen through its compression function. The transforms take the
// block as native words that already carry the digest's byte order
// (big-endian words for the SHA family, little-endian for MD5 and RIPEMD-160).
template <class H, std::size_t StateWords, class T = LibraryTransform<H>>
struct Compression {
    using Hash = H;
    using Word = typename H::HashWordType;
    static constexpr bool kBigEndian =
        std::is_same_v<typename H::ByteOrderClass, CryptoPP::BigEndian>;
    static constexpr std::size_t kBlockBytes = H::BLOCKSIZE;
    static constexpr std::size_t kDigestBytes = H::DIGESTSIZE;
    static constexpr std::size_t kBlockWords = kBlockBytes / sizeof(Word);
    static constexpr std::size_t kDigestWords = kDigestBytes / sizeof(Word);
    static constexpr std::size_t kStateWords = StateWords;
    /// Whether chain() runs the iterations of PBKDF2 (see Sha512Chain).
    static constexpr bool kChains = requires { &T::chain; };

    Compression() = default;
    explicit Compression(T core) noexcept : m_core(core) {}

    void transform(Word* state, const Word* block) const { m_core.transform(state, block); }
    void chain(const Word* inner, const Word* outer, Word* block, Word* acc,
               std::int64_t n) const requires kChains {
        m_core.chain(inner, outer, block, acc, n);
    }
    /// From the frame that made the compressions, once done with them.
    static void burn() noexcept { T::burn(); }
    static_assert(kDigestBytes % sizeof(Word) == 0);

    /// A state sized like the library's own state arrays, of which only
    /// kStateWords are used, set to the digest's initial value.
    static void initState(Word* state) {
        std::memset(state, 0, kBlockWords * sizeof(Word));
        Hash::InitState(state);
    }

    static void loadBlock(Word* block, const std::uint8_t* bytes) noexcept {
#if defined(__SSE2__)
        if constexpr (sizeof(Word) == 8 && kBigEndian &&
                      std::endian::native == std::endian::little) {
            // Two words at a time, stored as wide as the SHA-512 compressions
            // load them (a load wider than the stores that fed it waits for them).
            for (std::size_t i = 0; i < kBlockWords; i += 2) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i * 8));
                x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
                x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x1B), 0x1B);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), x);
            }
            return;
        }
#endif
        for (std::size_t i = 0; i < kBlockWords; ++i)
            block[i] = loadWord<Word>(bytes + i * sizeof(Word), kBigEndian);
    }

    /// The digest words at the start of state as the digest's bytes.
    static void storeDigest(std::uint8_t* bytes, const Word* state) noexcept {
        for (std::size_t i = 0; i < kDigestWords; ++i)
            storeWord(bytes + i * sizeof(Word), state[i], kBigEndian);
    }

    // Hashes the rest of a message whose first prefixBytes are already in state,
    // padding included; the digest words are left at the start of state.
    void finish(Word* state, const std::uint8_t* msg, std::size_t size, std::uint64_t prefixBytes,
                bool burnAfter = true) const {
        const std::uint64_t bits = (prefixBytes + size) * 8;
        alignas(16) Word block[kBlockWords];
        alignas(16) std::uint8_t tail[2 * kBlockBytes];
        WipeOnExit<Word, kBlockWords> wipeBlock{block};
        WipeOnExit<std::uint8_t, 2 * kBlockBytes> wipeTail{tail};
        for (; size >= kBlockBytes; msg += kBlockBytes, size -= kBlockBytes) {
            loadBlock(block, msg);
            transform(state, block);
        }
        std::memset(tail, 0, sizeof tail);
        if (size) std::memcpy(tail, msg, size);
        tail[size] = 0x80;
        // SHA-384/512 have a 128-bit length field; its upper half is zero here.
        const std::size_t lengthField = kBlockBytes == 128 ? 16 : 8;
        const std::size_t padded =
            size + 1 + lengthField <= kBlockBytes ? kBlockBytes : 2 * kBlockBytes;
        storeWord<std::uint64_t>(tail + padded - 8, bits, kBigEndian);
        for (std::size_t off = 0; off < padded; off += kBlockBytes) {
            loadBlock(block, tail + off);
            transform(state, block);
        }
        if (burnAfter) burn();
    }

private:
    [[no_unique_address]] T m_core;
};

using Sha1C = Compression<CryptoPP::SHA1, 5>;
using Sha224C = Compression<CryptoPP::SHA224, 8>;
using Sha256C = Compression<CryptoPP::SHA256, 8>;
using Sha384C = Compression<CryptoPP::SHA384, 8, Sha512CoreTransform>;
using Sha512C = Compression<CryptoPP::SHA512, 8, Sha512CoreChain>;
using Md5C = Compression<CryptoPP::Weak::MD5, 4>;
using Ripemd160C = Compression<CryptoPP::RIPEMD160, 5>;

// The one mapping from a digest to its compression: calls f with the
// compression, SHA-384's and SHA-512's on the given implementation.
template <class F>
decltype(auto) withCompression(Digest d, const Sha512Implementation& sha512, F&& f) {
    switch (d) {
        case Digest::SHA1:
            return f(Sha1C{});
        case Digest::SHA224:
            return f(Sha224C{});
        case Digest::SHA256:
            return f(Sha256C{});
        case Digest::SHA384:
            return f(Sha384C(Sha512CoreTransform(sha512)));
        case Digest::SHA512:
            return f(Sha512C(Sha512CoreChain(sha512)));
        case Digest::MD5:
            return f(Md5C{});
        case Digest::RIPEMD160:
            break;
    }
    return f(Ripemd160C{});
}

}  // namespace tessarn::crypto::detail
