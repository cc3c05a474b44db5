#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
// PBKDF2-HMAC on the bare compression functions.
//
// Every iteration of PBKDF2 is HMAC(P, U) with a U of exactly one digest. The
// key never changes, so the compression of K0^ipad and K0^opad is done once
// and saved; the message of the inner hash (U) and of the outer hash (the
// inner digest) has the same length, so both fit the same pre-padded block
// whose tail never changes. One iteration is then exactly two calls of the
// compression function with a copy of the saved state, and nothing else: no
// re-keying, no buffering, no byte-order conversion, no allocation.
#include "crypto/pbkdf2core.h"

#include "crypto/detail/pbkdf2core_threading.h"
#include "crypto/detail/sha512_compress.h"

#include <cryptopp/md5.h>
#include <cryptopp/misc.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace tessarn::crypto {
namespace detail {
namespace {
std::atomic<Pbkdf2Threading> g_threading{Pbkdf2Threading::Automatic};
}

Pbkdf2Threading setPbkdf2Threading(Pbkdf2Threading policy) noexcept {
    return g_threading.exchange(policy);
}
}  // namespace detail

namespace {

// Starting threads costs far less than this many compressions.
constexpr std::int64_t kParallelThreshold = 20000;
// Iterations between two progress reports and cancel checks.
constexpr std::int64_t kCheckpointInterval = 4096;

template <class W>
W byteSwap(W w) noexcept {
    if constexpr (sizeof(W) == 8) return __builtin_bswap64(w);
    else return __builtin_bswap32(w);
}

template <class W>
W loadWord(const std::uint8_t* p, bool bigEndian) noexcept {
    W w;
    std::memcpy(&w, p, sizeof w);
    // Compiles to one load and at most one byte swap.
    return bigEndian == (std::endian::native == std::endian::big) ? w : byteSwap(w);
}

template <class W>
void storeWord(std::uint8_t* p, W w, bool bigEndian) noexcept {
    if (bigEndian != (std::endian::native == std::endian::big)) w = byteSwap(w);
    std::memcpy(p, &w, sizeof w);
}

// Wipes a local array when its scope ends, also when it ends by an exception.
template <class T, std::size_t N>
struct WipeOnExit {
    T (&array)[N];
    // explicit_bzero is not dropped as a dead store and wipes a word at a time.
    ~WipeOnExit() { ::explicit_bzero(array, sizeof array); }
};

// The library's compression function of a digest.
template <class H>
struct LibraryTransform {
    using Fn = void (*)(typename H::HashWordType*, const typename H::HashWordType*);
    static Fn get() noexcept { return &H::Transform; }
    static void burn() noexcept {}
};

// SHA-384 and SHA-512 share the compression; ours is faster where it runs, and
// leaves its schedule on the stack for the caller to burn.
struct Sha512Transform {
    using Fn = detail::Sha512Transform;
    static Fn get() noexcept { return detail::sha512Transform(); }
    static void burn() noexcept { detail::burnStack(); }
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
    static typename T::Fn transformFunction() noexcept { return T::get(); }
    static void transform(Word* state, const Word* block) { T::get()(state, block); }
    /// From the frame that made the compressions, once done with them.
    static void burn() noexcept { T::burn(); }
    static_assert(kDigestBytes % sizeof(Word) == 0);

    static void loadBlock(Word* block, const std::uint8_t* bytes) noexcept {
        for (std::size_t i = 0; i < kBlockWords; ++i)
            block[i] = loadWord<Word>(bytes + i * sizeof(Word), kBigEndian);
    }

    // Hashes the rest of a message whose first prefixBytes are already in state,
    // padding included; the digest words are left at the start of state.
    static void finish(Word* state, const std::uint8_t* msg, std::size_t size,
                       std::uint64_t prefixBytes, bool burnAfter = true) {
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
};

using Sha1C = Compression<CryptoPP::SHA1, 5>;
using Sha224C = Compression<CryptoPP::SHA224, 8>;
using Sha256C = Compression<CryptoPP::SHA256, 8>;
using Sha384C = Compression<CryptoPP::SHA384, 8, Sha512Transform>;
using Sha512C = Compression<CryptoPP::SHA512, 8, Sha512Transform>;
using Md5C = Compression<CryptoPP::Weak::MD5, 4>;
using Ripemd160C = Compression<CryptoPP::RIPEMD160, 5>;

// Shared by the threads of one derivation; only the calling thread ever talks
// to the observer, so an observer need not be thread-safe.
struct Progress {
    OperationObserver* observer = nullptr;
    std::uint64_t total = 0;
    bool threaded = false;
    std::uint64_t done = 0;                // sequential count
    std::atomic<std::uint64_t> shared{0};  // threaded count
    std::atomic<bool> stop{false};
    std::thread::id caller = std::this_thread::get_id();

    // Thrown inside a worker to unwind it when the caller has stopped the work.
    struct Stopped {};

    void checkpoint(std::uint64_t units) {
        if (!threaded) {
            done += units;
            observer->progress(done, total);
            checkCancelled(observer);
            return;
        }
        const std::uint64_t now = shared.fetch_add(units, std::memory_order_relaxed) + units;
        if (std::this_thread::get_id() == caller) {
            observer->progress(now, total);
            if (observer->cancelRequested()) {
                stop = true;
                throw ECancelled();
            }
        } else if (stop.load(std::memory_order_relaxed)) {
            throw Stopped{};
        }
    }
};

// The HMAC of one password, keyed once, and the blocks of PBKDF2 on it.
template <class C>
class Prf {
public:
    using Word = typename C::Word;

    Prf(const std::uint8_t* password, std::size_t size) {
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
            initState(st);
            C::finish(st, password, size, 0);
            for (std::size_t i = 0; i < C::kDigestWords; ++i)
                storeWord(key + i * sizeof(Word), st[i], C::kBigEndian);
        } else if (size) {
            std::memcpy(key, password, size);
        }
        for (auto [saved, mask] : {std::pair{m_inner, 0x36}, std::pair{m_outer, 0x5c}}) {
            for (std::size_t i = 0; i < C::kBlockBytes; ++i)
                pad[i] = static_cast<std::uint8_t>(key[i] ^ mask);
            C::loadBlock(block, pad);
            initState(saved);
            C::transform(saved, block);
        }
        C::burn();
    }
    ~Prf() {
        CryptoPP::SecureWipeBuffer(m_inner, C::kBlockWords);
        CryptoPP::SecureWipeBuffer(m_outer, C::kBlockWords);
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
            C::finish(st, msg.data(), msg.size(), C::kBlockBytes);
        }
        // The fixed padded block of every further compression: digest, 0x80, zeros, length.
        alignas(16) std::uint8_t tail[C::kBlockBytes] = {};
        tail[C::kDigestBytes] = 0x80;
        storeWord<std::uint64_t>(tail + C::kBlockBytes - 8, (C::kBlockBytes + C::kDigestBytes) * 8,
                                 C::kBigEndian);
        C::loadBlock(block, tail);
        std::memcpy(block, st, C::kDigestBytes);
        std::memcpy(st, m_outer, sizeof st);
        C::transform(st, block);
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
        for (std::size_t i = 0; i < C::kDigestWords; ++i)
            storeWord(bytes + i * sizeof(Word), acc[i], C::kBigEndian);
        std::memcpy(out, bytes, outSize);
    }

    /// HMAC of one message under this key into out (the digest size).
    void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out) const {
        alignas(16) Word st[C::kBlockWords];
        alignas(16) std::uint8_t inner[C::kDigestBytes];
        WipeOnExit<Word, C::kBlockWords> wipeSt{st};
        WipeOnExit<std::uint8_t, C::kDigestBytes> wipeInner{inner};
        std::memcpy(st, m_inner, sizeof st);
        C::finish(st, msg, size, C::kBlockBytes, false);
        for (std::size_t i = 0; i < C::kDigestWords; ++i)
            storeWord(inner + i * sizeof(Word), st[i], C::kBigEndian);
        std::memcpy(st, m_outer, sizeof st);
        C::finish(st, inner, C::kDigestBytes, C::kBlockBytes);  // burns for both
        for (std::size_t i = 0; i < C::kDigestWords; ++i)
            storeWord(out + i * sizeof(Word), st[i], C::kBigEndian);
    }

private:
    static void initState(Word* state) {
        std::memset(state, 0, C::kBlockWords * sizeof(Word));
        C::Hash::InitState(state);
    }

    // The hot loop: block holds U_j with its padding, acc the running xor.
    void iterate(Word* block, Word* acc, std::int64_t n) const {
        alignas(64) Word st[C::kBlockWords];
        WipeOnExit<Word, C::kBlockWords> wipeSt{st};
        const auto transform = C::transformFunction();
        for (std::int64_t j = 0; j < n; ++j) {
            std::memcpy(st, m_inner, C::kStateWords * sizeof(Word));
            transform(st, block);
            std::memcpy(block, st, C::kDigestBytes);
            std::memcpy(st, m_outer, C::kStateWords * sizeof(Word));
            transform(st, block);
            std::memcpy(block, st, C::kDigestBytes);
            for (std::size_t i = 0; i < C::kDigestWords; ++i) acc[i] ^= st[i];
        }
        C::burn();
    }

    // Sized like Crypto++'s own state arrays; only kStateWords are used.
    alignas(16) Word m_inner[C::kBlockWords] = {};
    alignas(16) Word m_outer[C::kBlockWords] = {};
};

template <class C>
void derive(const std::uint8_t* password, std::size_t passwordSize, const std::uint8_t* salt,
            std::size_t saltSize, std::int64_t iterations, std::uint8_t* out, std::size_t outSize) {
    const std::size_t blocks = (outSize + C::kDigestBytes - 1) / C::kDigestBytes;
    if (blocks == 0) return;
    const Prf<C> prf(password, passwordSize);

    Progress progress;
    progress.observer = currentObserver();
    progress.total = static_cast<std::uint64_t>(iterations) * blocks;
    Progress* const report = progress.observer ? &progress : nullptr;

    auto blockOut = [&](std::size_t b, std::uint8_t*& dst, std::size_t& n) {
        dst = out + b * C::kDigestBytes;
        n = std::min(C::kDigestBytes, outSize - b * C::kDigestBytes);
    };

    // Asked once: the answer comes from the file system on some systems.
    static const unsigned cores = std::thread::hardware_concurrency();
    const auto policy = detail::g_threading.load();
    const bool parallel =
        blocks > 1 && (policy == detail::Pbkdf2Threading::Parallel ||
                       (policy == detail::Pbkdf2Threading::Automatic && cores > 1 &&
                        iterations * static_cast<std::int64_t>(blocks - 1) > kParallelThreshold));

    if (!parallel) {
        for (std::size_t b = 0; b < blocks; ++b) {
            std::uint8_t* dst;
            std::size_t n;
            blockOut(b, dst, n);
            prf.deriveBlock(static_cast<std::uint32_t>(b + 1), salt, saltSize, iterations, dst, n,
                            report);
        }
        return;
    }

    // Every thread, the caller's included, takes the next free block until none
    // is left. A worker that cannot be started only means fewer hands.
    progress.threaded = true;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;
    std::exception_ptr failure;

    auto work = [&] {
        try {
            for (std::size_t b; (b = next.fetch_add(1)) < blocks;) {
                std::uint8_t* dst;
                std::size_t n;
                blockOut(b, dst, n);
                prf.deriveBlock(static_cast<std::uint32_t>(b + 1), salt, saltSize, iterations, dst,
                                n, report);
            }
        } catch (const Progress::Stopped&) {
        } catch (...) {
            progress.stop = true;
            std::lock_guard lock(mutex);
            if (!failure) failure = std::current_exception();
        }
    };

    std::vector<std::thread> workers;
    // Joins on every way out, so no worker outlives the buffers it writes.
    struct JoinAll {
        std::vector<std::thread>& threads;
        Progress& progress;
        ~JoinAll() {
            progress.stop = true;
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } joinAll{workers, progress};

    const std::size_t wanted = std::min<std::size_t>(std::max(cores, 2u), blocks) - 1;
    try {
        workers.reserve(wanted);
        for (std::size_t i = 0; i < wanted; ++i) {
            {
                std::lock_guard lock(mutex);
                ++running;
            }
            try {
                workers.emplace_back([&] {
                    work();
                    std::lock_guard lock(mutex);
                    --running;
                    finished.notify_all();
                });
            } catch (...) {
                std::lock_guard lock(mutex);
                --running;
                throw;
            }
        }
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }

    // The caller's share. ECancelled from here goes straight to our caller
    // after JoinAll has stopped and joined the workers.
    for (std::size_t b; (b = next.fetch_add(1)) < blocks;) {
        std::uint8_t* dst;
        std::size_t n;
        blockOut(b, dst, n);
        prf.deriveBlock(static_cast<std::uint32_t>(b + 1), salt, saltSize, iterations, dst, n,
                        report);
    }
    // While the last workers run, keep the observer informed and listening.
    if (report) {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            report->observer->progress(progress.shared.load(), progress.total);
            if (report->observer->cancelRequested()) {
                progress.stop = true;
                throw ECancelled();
            }
            lock.lock();
        }
        lock.unlock();
        report->observer->progress(progress.shared.load(), progress.total);
    }
    for (auto& t : workers) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

struct KeyedHmac::Impl {
    virtual ~Impl() = default;
    virtual void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out) const = 0;
};

namespace {

template <class C>
struct KeyedPrf final : KeyedHmac::Impl {
    KeyedPrf(const std::uint8_t* key, std::size_t size) : prf(key, size) {}
    void mac(const std::uint8_t* msg, std::size_t size, std::uint8_t* out) const override {
        prf.mac(msg, size, out);
    }
    Prf<C> prf;
};

// The one mapping from a digest to its compression: calls f with a value of
// the compression's type.
template <class F>
decltype(auto) withCompression(Digest d, F&& f) {
    switch (d) {
        case Digest::SHA1:
            return f(Sha1C{});
        case Digest::SHA224:
            return f(Sha224C{});
        case Digest::SHA256:
            return f(Sha256C{});
        case Digest::SHA384:
            return f(Sha384C{});
        case Digest::SHA512:
            return f(Sha512C{});
        case Digest::MD5:
            return f(Md5C{});
        case Digest::RIPEMD160:
            break;
    }
    return f(Ripemd160C{});
}

}  // namespace

KeyedHmac::KeyedHmac(Digest digest, const std::uint8_t* key, std::size_t keySize)
    : m_digest(digest), m_impl(withCompression(digest, [&](auto c) -> std::unique_ptr<Impl> {
          return std::make_unique<KeyedPrf<decltype(c)>>(key, keySize);
      })) {}

KeyedHmac::~KeyedHmac() = default;

void KeyedHmac::compute(const std::uint8_t* message, std::size_t size, std::uint8_t* out) const {
    m_impl->mac(message, size, out);
}

std::size_t digestSize(Digest d) noexcept {
    return withCompression(d, [](auto c) { return decltype(c)::kDigestBytes; });
}

void pbkdf2Hmac(Digest d, const std::uint8_t* pw, std::size_t pwn, const std::uint8_t* salt,
                std::size_t sn, std::int64_t iterations, std::uint8_t* out, std::size_t outn) {
    if (outn == 0) return;
    // RFC 8018 counts blocks in 32 bits; no caller asks for anything near that.
    if (iterations < 1) {
        std::fill(out, out + outn, 0);
        return;
    }
    withCompression(d,
                    [&](auto c) { derive<decltype(c)>(pw, pwn, salt, sn, iterations, out, outn); });
}

}  // namespace tessarn::crypto
