#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/hash.h"

#include "i18n/translate.h"

#include "crypto/detail/keccak_sponge.h"
#include "crypto/detail/sha512_t.h"
#include "crypto/files.h"
#include "crypto/hex.h"
#include "crypto/pbkdf2core.h"

#include <sys/stat.h>

#include <cryptopp/hmac.h>
#include <cryptopp/keccak.h>
#include <cryptopp/md2.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <cryptopp/sha3.h>

#include <new>
#include <optional>

namespace tessarn::crypto {
namespace {

bool g_zeroMemory = false;  // ZeroMemory of the class, shared by every TipcHash

// Input is streamed in blocks of this size, files of any size in bounded memory.
constexpr std::size_t kBlockSize = 262144;

bool isHmac(int a) noexcept {
    return a >= haHMACMD5 && a <= haHMACRIPEMD160;
}

std::unique_ptr<CryptoPP::HashTransformation> makeDigest(int a, std::int32_t sha3Version) {
    using namespace CryptoPP;
    const bool fips202 = sha3Version == 2;
    switch (a) {
        case haSHA1:
            return std::make_unique<SHA1>();
        case haSHA224:
            return std::make_unique<SHA224>();
        case haSHA256:
            return std::make_unique<SHA256>();
        case haSHA384:
            return std::make_unique<SHA384>();
        case haSHA512:
            return std::make_unique<SHA512>();
        case haMD2:
            return std::make_unique<Weak::MD2>();
        case haMD4:
            return std::make_unique<Weak::MD4>();
        case haMD5:
            return std::make_unique<Weak::MD5>();
        case haRIPEMD160:
            return std::make_unique<RIPEMD160>();
        case haMD5SHA1:
            return std::make_unique<Weak::MD5>();  // and SHA-1 beside it
        case haSHA3_224:
            return fips202 ? std::unique_ptr<HashTransformation>(std::make_unique<SHA3_224>())
                           : std::make_unique<Keccak_224>();
        case haSHA3_256:
            return fips202 ? std::unique_ptr<HashTransformation>(std::make_unique<SHA3_256>())
                           : std::make_unique<Keccak_256>();
        case haSHA3_384:
            return fips202 ? std::unique_ptr<HashTransformation>(std::make_unique<SHA3_384>())
                           : std::make_unique<Keccak_384>();
        case haSHA3_512:
            return fips202 ? std::unique_ptr<HashTransformation>(std::make_unique<SHA3_512>())
                           : std::make_unique<Keccak_512>();
        case haSHA512_224:
            return std::make_unique<detail::SHA512_224>();
        case haSHA512_256:
            return std::make_unique<detail::SHA512_256>();
    }
    return nullptr;
}

std::unique_ptr<CryptoPP::MessageAuthenticationCode> makeHmac(int a) {
    using namespace CryptoPP;
    switch (a) {
        case haHMACMD5:
            return std::make_unique<HMAC<Weak::MD5>>();
        case haHMACSHA1:
            return std::make_unique<HMAC<SHA1>>();
        case haHMACSHA224:
            return std::make_unique<HMAC<SHA224>>();
        case haHMACSHA256:
            return std::make_unique<HMAC<SHA256>>();
        case haHMACSHA384:
            return std::make_unique<HMAC<SHA384>>();
        case haHMACSHA512:
            return std::make_unique<HMAC<SHA512>>();
        case haHMACRIPEMD160:
            return std::make_unique<HMAC<RIPEMD160>>();
    }
    return nullptr;
}

}  // namespace

// The live engine of one computation: a digest (two for haMD5SHA1) or an HMAC.
class TipcHash::Engine {
public:
    std::unique_ptr<CryptoPP::HashTransformation> digest, second;
    std::unique_ptr<CryptoPP::MessageAuthenticationCode> mac;

    CryptoPP::HashTransformation& live() { return mac ? *mac : *digest; }
};

TipcHash::TipcHash() try : TipcComponent("TipcHash", g_zeroMemory) {
    addSetting({"HashSize", SettingKind::QueryOnly,
                [this] { return std::to_string(digestBytes() * 8); }, [](const std::string&) {}});
    addIntegerSetting("SHA3Version", m_sha3Version);
    startEngine();
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcHash");
}

TipcHash::~TipcHash() = default;

void TipcHash::setAlgorithm(int algorithm) {
    if (algorithm < 0 || algorithm >= kHashAlgorithmCount)
        fail(kUnsupportedAlgorithm, i18n::tr("crypto", "Unsupported algorithm"));
    m_algorithm = algorithm;
    try {
        startEngine();
    } catch (const std::bad_alloc&) {
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }
}

std::size_t TipcHash::digestBytes() const noexcept {
    static constexpr std::size_t kSizes[kHashAlgorithmCount] = {
        20, 28, 32, 48, 64, 16, 16, 16, 20, 36, 16, 20, 28, 32, 48, 64, 20, 28, 32, 48, 64, 28, 32};
    return kSizes[m_algorithm];
}

// A fresh engine for Algorithm in its starting state.
void TipcHash::startEngine() {
    auto engine = std::make_unique<Engine>();
    if (isHmac(m_algorithm)) {
        engine->mac = makeHmac(m_algorithm);
        m_state = HashEngineState::HmacKeyPending;
    } else {
        engine->digest = makeDigest(m_algorithm, m_sha3Version);
        if (m_algorithm == haMD5SHA1) engine->second = std::make_unique<CryptoPP::SHA1>();
        m_state = HashEngineState::HashReady;
    }
    m_engine = std::move(engine);
    m_engineAlgorithm = m_algorithm;
    m_engineSha3Version = m_sha3Version;
    m_running = false;
}

// The engine of the next computation: the one built for Algorithm, restarted,
// or a fresh one when Algorithm or SHA3Version changed. Restarting gives the
// same starting state as a new engine without building it again.
void TipcHash::restartEngine() {
    if (!m_engine || m_engineAlgorithm != m_algorithm || m_engineSha3Version != m_sha3Version)
        return startEngine();
    if (m_engine->mac) {
        m_state = HashEngineState::HmacKeyPending;
    } else {
        m_engine->digest->Restart();
        if (m_engine->second) m_engine->second->Restart();
        m_state = HashEngineState::HashReady;
    }
    m_running = false;
}

namespace {

bool keyedDigestOf(int algorithm, Digest& digest) {
    switch (algorithm) {
        case haHMACMD5:
            digest = Digest::MD5;
            return true;
        case haHMACSHA1:
            digest = Digest::SHA1;
            return true;
        case haHMACSHA224:
            digest = Digest::SHA224;
            return true;
        case haHMACSHA256:
            digest = Digest::SHA256;
            return true;
        case haHMACSHA384:
            digest = Digest::SHA384;
            return true;
        case haHMACSHA512:
            digest = Digest::SHA512;
            return true;
        case haHMACRIPEMD160:
            digest = Digest::RIPEMD160;
            return true;
    }
    return false;
}

}  // namespace

// An HMAC of an InputMessage that fits one block, through the HMAC keyed once
// for the current Key; the same states and result as feeding the engine.
bool TipcHash::computeKeyedHmac() {
    Digest digest{};
    if (!keyedDigestOf(m_algorithm, digest) || m_inputMessage.size() > kBlockSize) return false;
    if (!m_keyedHmac || m_keyedAlgorithm != m_algorithm || m_keyedFor != m_key) {
        m_keyedHmac = std::make_unique<KeyedHmac>(digest, m_key.data(), m_key.size());
        m_keyedAlgorithm = m_algorithm;
        m_keyedFor = m_key;
    }
    m_state = HashEngineState::HmacKeyed;
    Bytes value(m_keyedHmac->size());
    m_keyedHmac->compute(m_inputMessage.data(), m_inputMessage.size(), value.data());
    if (OnProgress && !m_inputMessage.empty()) OnProgress(m_inputMessage.size(), 100);
    m_hashValue = std::move(value);
    m_hashValueIsHex = false;
    m_running = false;
    m_state = HashEngineState::HmacDone;
    return true;
}

void TipcHash::feed(const std::uint8_t* data, std::size_t size, bool isLast) {
    if (!m_running) {
        // First block of a computation: the engine in its starting state (nothing
        // is chained from the previous one, and a changed SHA3Version counts from here on).
        restartEngine();
        if (m_state == HashEngineState::HmacKeyPending) {
            // The Key of this moment: a Key written since the last computation counts now.
            static const std::uint8_t kNoKey = 0;
            m_engine->mac->SetKey(m_key.empty() ? &kNoKey : m_key.data(), m_key.size());
            m_state = HashEngineState::HmacKeyed;
        }
        wipe(m_hashValue);
        m_hashValueIsHex = false;
        m_running = true;
    }
    if (size) {
        m_engine->live().Update(data, size);
        if (m_engine->second) m_engine->second->Update(data, size);
    }
    if (!isLast) return;

    auto& live = m_engine->live();
    Bytes digest(live.DigestSize() + (m_engine->second ? m_engine->second->DigestSize() : 0));
    live.Final(digest.data());
    if (m_engine->second) m_engine->second->Final(digest.data() + live.DigestSize());
    m_hashValue = std::move(digest);
    m_hashValueIsHex = false;
    m_running = false;
    m_state = m_state == HashEngineState::HmacKeyed ? HashEngineState::HmacDone
                                                    : HashEngineState::HashDone;
}

void TipcHash::ComputeHash() {
    wipe(m_hashValue);
    m_hashValueIsHex = false;
    try {
        // Blocks left over from an unfinished HashBlock sequence are not part of this input.
        m_running = false;
        if (m_inputFile.empty() && isHmac(m_algorithm) && computeKeyedHmac()) return;
        if (m_inputFile.empty()) {
            const std::size_t total = m_inputMessage.size();
            for (std::size_t off = 0; off < total; off += kBlockSize) {
                const std::size_t n = std::min(kBlockSize, total - off);
                feed(m_inputMessage.data() + off, n, false);
                if (OnProgress) OnProgress(off + n, static_cast<int>((off + n) * 100 / total));
            }
            feed(nullptr, 0, true);
            return;
        }

        const std::string path = utf16ToUtf8(bytesToText(m_inputFile, codePage()));
        // Only a regular file is read: a pipe or device in its place could
        // wait for ever or never end.
        const crypto::Fd file = crypto::openForReading(path);
        struct stat st {};
        if (!file.valid() || !crypto::statusOf(file, st) || !S_ISREG(st.st_mode))
            fail(kCannotOpenFile, i18n::tr("crypto", "Cannot open input file."));
        const auto total = static_cast<std::uint64_t>(st.st_size);
        Bytes block(kBlockSize);
        std::uint64_t processed = 0;
        for (;;) {
            const ssize_t got = crypto::readSome(file.get(), block.data(), block.size());
            if (got < 0) {
                startEngine();
                fail(kCannotReadFile, i18n::tr("crypto", "Cannot read input file."));
            }
            if (got == 0) break;
            const auto n = static_cast<std::size_t>(got);
            feed(block.data(), n, false);
            processed += n;
            if (OnProgress)
                OnProgress(processed, total > 0
                                          ? static_cast<int>(processed * 100 /
                                                             static_cast<std::uint64_t>(total))
                                          : 100);
        }
        feed(nullptr, 0, true);
    } catch (const std::bad_alloc&) {
        wipe(m_hashValue);
        startEngine();
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }
}

void TipcHash::HashBlock(const Text& block, bool isLast) {
    try {
        const Bytes bytes = toBytes(block);
        feed(bytes.data(), bytes.size(), isLast);
    } catch (const std::bad_alloc&) {
        wipe(m_hashValue);
        startEngine();
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    }
}

Text TipcHash::HashValue() {
    if (m_encodeHash) {
        // Only a raw digest is turned into hex, once; the text then stays as it is.
        if (!m_hashValueIsHex && !m_hashValue.empty() && m_hashValue.size() == digestBytes()) {
            m_hashValue = hexEncode(m_hashValue);
            m_hashValueIsHex = true;
        }
    } else if (m_hashValueIsHex) {
        m_hashValue = hexDecode(m_hashValue);
        m_hashValueIsHex = false;
    }
    return toText(m_hashValue);
}

void TipcHash::Reset() {
    m_algorithm = haSHA256;
    m_encodeHash = true;
    wipe(m_inputMessage);
    wipe(m_inputFile);
    wipe(m_key);
    wipe(m_hashValue);
    m_hashValueIsHex = false;
    startEngine();
}

struct DigestLoop::Impl {
    std::unique_ptr<KeyedHmac> hmac;
    std::optional<detail::KeccakSponge> sponge;
    std::unique_ptr<CryptoPP::HashTransformation> digest;
};

namespace {

// The SHA-3 family's digest size in bytes, or 0 for the other algorithms.
std::size_t sha3DigestBytes(int algorithm) noexcept {
    switch (algorithm) {
        case haSHA3_224:
            return 28;
        case haSHA3_256:
            return 32;
        case haSHA3_384:
            return 48;
        case haSHA3_512:
            return 64;
    }
    return 0;
}

}  // namespace

DigestLoop::DigestLoop(const TipcHash& like) : m_impl(std::make_unique<Impl>()) {
    const int a = like.Algorithm();
    Digest keyed{};
    if (keyedDigestOf(a, keyed)) {
        const Bytes& key = like.keyBytes();
        m_impl->hmac = std::make_unique<KeyedHmac>(keyed, key.data(), key.size());
        m_size = m_impl->hmac->size();
    } else if (const std::size_t bytes = sha3DigestBytes(a)) {
        // The same choice of padding as makeDigest's.
        m_impl->sponge.emplace(bytes, like.sha3Version() == 2
                                          ? detail::KeccakSponge::kSha3Padding
                                          : detail::KeccakSponge::kKeccakPadding);
        m_size = bytes;
    } else if (a != haMD5SHA1) {
        m_impl->digest = makeDigest(a, like.sha3Version());
        m_size = m_impl->digest->DigestSize();
    }
}

namespace {

// Wipes the stack below the caller's frame, where the frames of its digest
// calls were: twice what a call's frames take (its own locals, the
// compression's schedule and spills, the permutation's spills).
__attribute__((noinline)) void burnDigestStack() noexcept {
    alignas(64) std::uint8_t area[4096];
    wipe(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

}  // namespace

// The passes leave the stack of their digests to the loop's end (each pass's
// frames overwrite the last one's): the loop that made them destroys this.
DigestLoop::~DigestLoop() {
    burnDigestStack();
}

void DigestLoop::compute(const std::uint8_t* message, std::size_t messageSize, std::uint8_t* out) {
    if (m_impl->hmac)
        m_impl->hmac->compute(message, messageSize, out, false);
    else if (m_impl->sponge)
        m_impl->sponge->digest(message, messageSize, out);
    else
        m_impl->digest->CalculateDigest(out, message, messageSize);
}

}  // namespace tessarn::crypto
