// HMAC on the bare compression functions, keyed once, and the blocks of PBKDF2
// on it.
//
// Every iteration of PBKDF2 is HMAC(P, U) with a U of exactly one digest. The
// key never changes, so the compression of K0^ipad and K0^opad is done once
// and saved; the message of the inner hash (U) and of the outer hash (the
// inner digest) has the same length, so both fit the same pre-padded block
// whose tail never changes. One iteration is then exactly two calls of the
// compression function with a copy of the saved state, and nothing else: no
// re-keying, no buffering, no byte-order conversion, no allocation.
#pragma once

#include "crypto/detail/compression.h"
#include "crypto/detail/pbkdf2_progress.h"
#include "crypto/detail/pbkdf2_schedule.h"
#include "crypto/detail/wipe_on_exit.h"
#include "crypto/detail/word_order.h"
#include "crypto/secure.h"

#include <cryptopp/misc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tessarn::crypto::detail {

// Iterations between two progress reports and cancel checks.
inline constexpr std::int64_t kCheckpointInterval = 4096;

// The HMAC of one password, keyed once, and the blocks of PBKDF2 on it.
template <class C>
class Prf {
public:
    using Word = typename C::Word;

    Prf(const C& compression, const std::uint8_t* password, std::size_t size) : m_c(compression) {
        alignas(16) std::uint8_t key[C::kBlockBytes];
        alignas(16) std::uint8_t pad[C::kBlockBytes];
        alignas(16) Word block[C::kBlockWords];
        WipeOnExit<std::uint8_t, C::kBlockBytes> wipeKey{key};
        WipeOnExit<std::uint8_t, C::kBlockBytes> wipePad{pad};
        WipeOnExit<Word, C::kBlockWords> wipeBlock{block};
        std::memset(key, 0, sizeof key);
        // RFC 2104: a key longer than the block is replaced by its digest.
        if (size > C::kBlockBytes) {
            alignas(16) Word st[C::kBlockWords];
            WipeOnExit<Word, C::kBlockWords> wipeSt{st};
            C::initState(st);
            m_c.finish(st, password, size, 0);
            C::storeDigest(key, st);
        } else if (size) {
            std::memcpy(key, password, size);
        }
        for (auto [saved, mask] : {std::pair{m_inner, 0x36}, std::pair{m_outer, 0x5c}}) {
            for (std::size_t i = 0; i < C::kBlockBytes; ++i)
                pad[i] = static_cast<std::uint8_t>(key[i] ^ mask);
            C::loadBlock(block, pad);
            C::initState(saved);
            m_c.transform(saved, block);
        }
        C::burn();
        // The padding of a one-block message (a block of its own) and of the
        // outer hash's message of one digest (after it in the same block).
        alignas(16) std::uint8_t tail[C::kBlockBytes] = {};
        tail[0] = 0x80;
        storeWord<std::uint64_t>(tail + C::kBlockBytes - 8, 2 * C::kBlockBytes * 8, C::kBigEndian);
        C::loadBlock(m_blockPadding, tail);
        std::memset(tail, 0, sizeof tail);
        tail[C::kDigestBytes] = 0x80;
        storeWord<std::uint64_t>(tail + C::kBlockBytes - 8, (C::kBlockBytes + C::kDigestBytes) * 8,
                                 C::kBigEndian);
        C::loadBlock(m_digestPadding, tail);
    }
    ~Prf() {
        wipe(m_inner);
        wipe(m_outer);
    }
    Prf(const Prf&) = delete;
    Prf& operator=(const Prf&) = delete;

    /// T_index of RFC 8018 into out (outSize <= digest size).
    void deriveBlock(std::uint32_t index, const std::uint8_t* salt, std::size_t saltSize,
                     std::int64_t iterations, std::uint8_t* out, std::size_t outSize,
                     Progress* progress) const {
        alignas(16) Word st[C::kBlockWords];
        alignas(16) Word block[C::kBlockWords];
        alignas(16) Word acc[C::kDigestWords];
        WipeOnExit<Word, C::kBlockWords> wipeSt{st};
        WipeOnExit<Word, C::kBlockWords> wipeBlock{block};
        WipeOnExit<Word, C::kDigestWords> wipeAcc{acc};

        // The one block whose message is not a single digest: U_1 = PRF(P, S || INT(i)).
        {
            Bytes msg(saltSize + 4);
            if (saltSize) std::memcpy(msg.data(), salt, saltSize);
            storeWord<std::uint32_t>(msg.data() + saltSize, index, true);
            std::memcpy(st, m_inner, sizeof st);
            m_c.finish(st, msg.data(), msg.size(), C::kBlockBytes);
        }
        // The fixed padded block of every further compression: digest, 0x80, zeros, length.
        alignas(16) std::uint8_t tail[C::kBlockBytes] = {};
        tail[C::kDigestBytes] = 0x80;
        storeWord<std::uint64_t>(tail + C::kBlockBytes - 8, (C::kBlockBytes + C::kDigestBytes) * 8,
                                 C::kBigEndian);
        C::loadBlock(block, tail);
        std::memcpy(block, st, C::kDigestBytes);
        std::memcpy(st, m_outer, sizeof st);
        m_c.transform(st, block);
        C::burn();
        std::memcpy(block, st, C::kDigestBytes);
        std::memcpy(acc, st, C::kDigestBytes);

        std::int64_t remaining = iterations - 1;
        if (!progress) {
            iterate(block, acc, remaining);
        } else {
            std::uint64_t units = 1;  // U_1
            while (remaining > 0) {
                const std::int64_t n = std::min(remaining, kCheckpointInterval);
                iterate(block, acc, n);
                remaining -= n;
                progress->checkpoint(units + static_cast<std::uint64_t>(n));
                units = 0;
            }
            if (units) progress->checkpoint(units);
        }

        alignas(16) std::uint8_t bytes[C::kDigestBytes];
        WipeOnExit<std::uint8_t, C::kDigestBytes> wipeBytes{bytes};
        C::storeDigest(bytes, acc);
        std::memcpy(out, bytes, outSize);
    }

    /// HMAC of one message under this key into out (the digest size). Without
    /// burnAfter the compressions' stack is left for the caller to burn.
    void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out,
             bool burnAfter = true) const {
        if (size == C::kBlockBytes) return macOfOneBlock(msg, out, burnAfter);
        alignas(16) Word st[C::kBlockWords];
        alignas(16) std::uint8_t inner[C::kDigestBytes];
        WipeOnExit<Word, C::kBlockWords> wipeSt{st};
        WipeOnExit<std::uint8_t, C::kDigestBytes> wipeInner{inner};
        std::memcpy(st, m_inner, sizeof st);
        m_c.finish(st, msg, size, C::kBlockBytes, false);
        C::storeDigest(inner, st);
        std::memcpy(st, m_outer, sizeof st);
        m_c.finish(st, inner, C::kDigestBytes, C::kBlockBytes, burnAfter);  // burns for both
        C::storeDigest(out, st);
    }

private:
    // A message of one block, as the keyed loop of the key derivation hashes
    // (the hex of a digest of half a block): three compressions on blocks whose
    // padding is ready, nothing copied into a buffer of the message's tail.
    void macOfOneBlock(const std::uint8_t* msg, std::uint8_t* out, bool burnAfter) const {
        alignas(16) Word st[C::kBlockWords];
        alignas(16) Word block[C::kBlockWords];
        WipeOnExit<Word, C::kBlockWords> wipeSt{st};
        WipeOnExit<Word, C::kBlockWords> wipeBlock{block};
        std::memcpy(st, m_inner, sizeof st);
        C::loadBlock(block, msg);
        m_c.transform(st, block);
        m_c.transform(st, m_blockPadding);
        std::memcpy(block, m_digestPadding, sizeof block);
        std::memcpy(block, st, C::kDigestBytes);
        std::memcpy(st, m_outer, sizeof st);
        m_c.transform(st, block);
        C::storeDigest(out, st);
        if (burnAfter) C::burn();
    }

    // The hot loop: block holds U_j with its padding, acc the running xor.
    void iterate(Word* block, Word* acc, std::int64_t n) const {
        if constexpr (C::kChains) {
            m_c.chain(m_inner, m_outer, block, acc, n);
        } else {
            alignas(64) Word st[C::kBlockWords];
            WipeOnExit<Word, C::kBlockWords> wipeSt{st};
            for (std::int64_t j = 0; j < n; ++j) {
                std::memcpy(st, m_inner, C::kStateWords * sizeof(Word));
                m_c.transform(st, block);
                std::memcpy(block, st, C::kDigestBytes);
                std::memcpy(st, m_outer, C::kStateWords * sizeof(Word));
                m_c.transform(st, block);
                std::memcpy(block, st, C::kDigestBytes);
                for (std::size_t i = 0; i < C::kDigestWords; ++i) acc[i] ^= st[i];
            }
        }
        C::burn();
    }

    [[no_unique_address]] const C m_c;
    // Sized like the library's own state arrays; only kStateWords are used.
    alignas(16) Word m_inner[C::kBlockWords] = {};
    alignas(16) Word m_outer[C::kBlockWords] = {};
    // The fixed padding blocks of macOfOneBlock (no secret in them).
    alignas(16) Word m_blockPadding[C::kBlockWords] = {};
    alignas(16) Word m_digestPadding[C::kBlockWords] = {};
};

/// PBKDF2 on compression C into out, for iterations >= 1: one Prf for all the
/// blocks, which the scheduler hands to the threads after the policy.
template <class C>
void deriveKey(const C& compression, Pbkdf2Threading threading, const std::uint8_t* password,
               std::size_t passwordSize, const std::uint8_t* salt, std::size_t saltSize,
               std::int64_t iterations, std::uint8_t* out, std::size_t outSize) {
    const std::size_t blocks = (outSize + C::kDigestBytes - 1) / C::kDigestBytes;
    if (blocks == 0) return;
    const Prf<C> prf(compression, password, passwordSize);

    Progress progress;
    progress.observer = currentObserver();
    progress.total = static_cast<std::uint64_t>(iterations) * blocks;
    Progress* const report = progress.observer ? &progress : nullptr;

    const auto block = [&](std::size_t b) {
        const std::size_t offset = b * C::kDigestBytes;
        prf.deriveBlock(static_cast<std::uint32_t>(b + 1), salt, saltSize, iterations, out + offset,
                        std::min(C::kDigestBytes, outSize - offset), report);
    };
    scheduleBlocks(threading, blocks, iterations, progress, BlockWork(block));
}

}  // namespace tessarn::crypto::detail
