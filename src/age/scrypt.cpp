#include "age/scrypt.h"

#include "crypto/secure.h"

#include <cryptopp/pwdbased.h>
#include <cryptopp/scrypt.h>
#include <cryptopp/sha.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <sys/mman.h>

namespace tessarn::age {
namespace {

constexpr std::size_t kR = 8;
constexpr std::size_t kBlockVectors = 2 * kR * 4;  // 1024 bytes: 2r blocks of 64
constexpr std::size_t kBlockBytes = kBlockVectors * 16;

// Where the words of a 64-byte Salsa20 block sit in its four registers: the
// first holds the diagonal 0, 5, 10, 15, the others the diagonals after it,
// so that a column round works on whole registers and a row round after one
// rotation of three of them.
constexpr int kWordAt[16] = {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11};

template <int N>
inline __m128i rotateLeft(__m128i x) {
    return _mm_or_si128(_mm_slli_epi32(x, N), _mm_srli_epi32(x, 32 - N));
}

// x = Salsa20/8(x) + x, x in the diagonal order.
inline void salsa20x8(__m128i x[4]) {
    __m128i a = x[0], b = x[1], c = x[2], d = x[3];
    for (int i = 0; i < 4; ++i) {
        // The columns: (a, b, c, d) lane k is column k from its diagonal word on.
        b = _mm_xor_si128(b, rotateLeft<7>(_mm_add_epi32(a, d)));
        c = _mm_xor_si128(c, rotateLeft<9>(_mm_add_epi32(b, a)));
        d = _mm_xor_si128(d, rotateLeft<13>(_mm_add_epi32(c, b)));
        a = _mm_xor_si128(a, rotateLeft<18>(_mm_add_epi32(d, c)));
        // The rows: lane k of (a, d, c, b) rotated is row k.
        d = _mm_shuffle_epi32(d, 0x39);
        c = _mm_shuffle_epi32(c, 0x4E);
        b = _mm_shuffle_epi32(b, 0x93);
        d = _mm_xor_si128(d, rotateLeft<7>(_mm_add_epi32(a, b)));
        c = _mm_xor_si128(c, rotateLeft<9>(_mm_add_epi32(d, a)));
        b = _mm_xor_si128(b, rotateLeft<13>(_mm_add_epi32(c, d)));
        a = _mm_xor_si128(a, rotateLeft<18>(_mm_add_epi32(b, c)));
        d = _mm_shuffle_epi32(d, 0x93);
        c = _mm_shuffle_epi32(c, 0x4E);
        b = _mm_shuffle_epi32(b, 0x39);
    }
    x[0] = _mm_add_epi32(x[0], a);
    x[1] = _mm_add_epi32(x[1], b);
    x[2] = _mm_add_epi32(x[2], c);
    x[3] = _mm_add_epi32(x[3], d);
}

// out = BlockMix(in XOR with), `with` null for none: the 64-byte blocks in
// order, the even ones' results to the first half, the odd ones' to the
// second.
inline void blockMix(__m128i* out, const __m128i* in, const __m128i* with) {
    __m128i x[4];
    for (std::size_t k = 0; k < 4; ++k)
        x[k] = with ? _mm_xor_si128(in[kBlockVectors - 4 + k], with[kBlockVectors - 4 + k])
                    : in[kBlockVectors - 4 + k];
    for (std::size_t i = 0; i < 2 * kR; ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            const __m128i b = with ? _mm_xor_si128(in[4 * i + k], with[4 * i + k]) : in[4 * i + k];
            x[k] = _mm_xor_si128(x[k], b);
        }
        salsa20x8(x);
        __m128i* to = out + 4 * (i / 2 + (i % 2) * kR);
        for (std::size_t k = 0; k < 4; ++k) to[k] = x[k];
    }
}

struct Block {
    __m128i vectors[kBlockVectors];
};

// ROMix's table of N blocks, in huge pages where the system gives them: a
// table of 16 MiB takes eight page faults instead of 4096. Wiped when
// released.
class Table {
public:
    explicit Table(std::size_t blocks) {
        const std::size_t bytes = blocks * sizeof(Block);
        const std::size_t alignment = bytes >= kHugePage ? kHugePage : alignof(Block);
        m_bytes = (bytes + alignment - 1) / alignment * alignment;
        m_data = std::aligned_alloc(alignment, m_bytes);
        if (!m_data) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        if (alignment == kHugePage) ::madvise(m_data, m_bytes, MADV_HUGEPAGE);
#endif
    }
    ~Table() {
        crypto::wipe(m_data, m_bytes);
        std::free(m_data);
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    Block* blocks() const {
        return static_cast<Block*>(m_data);
    }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    std::size_t m_bytes;
    void* m_data;
};

// The last 64-byte block's word 0: N is at most 2^32, so the higher words
// of Integerify do not count.
inline std::uint32_t integerify(const __m128i* x) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(x[kBlockVectors - 4]));
}

void romix(std::uint8_t* block, int workFactor) {
    const std::size_t n = std::size_t(1) << workFactor;
    const Table table(n);
    Block* v = table.blocks();
    alignas(16) std::uint32_t words[kBlockVectors * 4];
    __m128i buffers[2][kBlockVectors];
    __m128i* x = buffers[0];
    __m128i* y = buffers[1];
    // Into the diagonal order, block by block.
    for (std::size_t b = 0; b < 2 * kR; ++b)
        for (int w = 0; w < 16; ++w)
            std::memcpy(&words[16 * b + static_cast<std::size_t>(w)],
                        block + 64 * b + 4 * static_cast<std::size_t>(kWordAt[w]), 4);
    for (std::size_t i = 0; i < kBlockVectors; ++i)
        x[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(words) + i);
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(v[i].vectors, x, kBlockBytes);
        blockMix(y, x, nullptr);
        std::swap(x, y);
    }
    for (std::size_t i = 0; i < n; ++i) {
        blockMix(y, x, v[integerify(x) & (n - 1)].vectors);
        std::swap(x, y);
    }
    for (std::size_t i = 0; i < kBlockVectors; ++i)
        _mm_store_si128(reinterpret_cast<__m128i*>(words) + i, x[i]);
    for (std::size_t b = 0; b < 2 * kR; ++b)
        for (int w = 0; w < 16; ++w)
            std::memcpy(block + 64 * b + 4 * static_cast<std::size_t>(kWordAt[w]),
                        &words[16 * b + static_cast<std::size_t>(w)], 4);

    crypto::wipe(words, sizeof words);
    crypto::wipe(buffers, sizeof buffers);
}

}  // namespace

void scryptR8(std::uint8_t* key, std::size_t keySize, const std::uint8_t* passphrase,
              std::size_t passphraseSize, const std::uint8_t* salt, std::size_t saltSize,
              int workFactor) {
    const CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf2;
    std::uint8_t block[kBlockBytes];
    pbkdf2.DeriveKey(block, sizeof block, 0, passphrase, passphraseSize, salt, saltSize, 1);
    romix(block, workFactor);
    pbkdf2.DeriveKey(key, keySize, 0, passphrase, passphraseSize, block, sizeof block, 1);
    crypto::wipe(block, sizeof block);
}

}  // namespace tessarn::age

#else

namespace tessarn::age {

void scryptR8(std::uint8_t* key, std::size_t keySize, const std::uint8_t* passphrase,
              std::size_t passphraseSize, const std::uint8_t* salt, std::size_t saltSize,
              int workFactor) {
    CryptoPP::Scrypt().DeriveKey(key, keySize, passphrase, passphraseSize, salt, saltSize,
                                 CryptoPP::word64(1) << workFactor, 8, 1);
}

}  // namespace tessarn::age

#endif
