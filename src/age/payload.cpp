#include "age/payload.h"

#include <cryptopp/hkdf.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <cstring>

namespace tessarn::age {
namespace {

// The 11-byte counter in front of the flag byte; 2^88 chunks are never reached.
void advance(std::array<std::uint8_t, 12>& nonce) {
    for (int i = 10; i >= 0; --i)
        if (++nonce[static_cast<std::size_t>(i)] != 0) return;
    throw AgeError(Failure::Damaged);
}

void payloadKey(std::uint8_t key[32], const FileKey& fileKey, const std::uint8_t* nonce) {
    hkdfSha256(key, fileKey.data(), fileKey.size(), nonce, kPayloadNonceSize, "payload");
}

}  // namespace

void hkdfSha256(std::uint8_t out[32], const std::uint8_t* ikm, std::size_t ikmSize,
                const std::uint8_t* salt, std::size_t saltSize, std::string_view info) {
    // An empty salt is HMAC's key of zeros, as HKDF defines it; Crypto++ takes
    // a null salt for that.
    CryptoPP::HKDF<CryptoPP::SHA256>().DeriveKey(
        out, 32, ikm, ikmSize, saltSize ? salt : nullptr, saltSize,
        reinterpret_cast<const std::uint8_t*>(info.data()), info.size());
}

PayloadSealer::PayloadSealer(const FileKey& fileKey, const std::uint8_t nonce[kPayloadNonceSize],
                             Sink& out)
    : m_out(out), m_plain(kChunkSize), m_sealed(kSealedChunkSize) {
    std::uint8_t key[32];
    payloadKey(key, fileKey, nonce);
    m_aead.emplace(key);
    crypto::wipe(key);
    m_out(nonce, kPayloadNonceSize);
}

PayloadSealer::~PayloadSealer() = default;

void PayloadSealer::update(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // A full chunk is sealed only when more follows: the final one must
        // carry the final flag.
        if (m_filled == kChunkSize) {
            sealChunk(m_plain.data(), kChunkSize, false);
            m_filled = 0;
        }
        // Whole chunks with more behind them go straight from the input.
        if (m_filled == 0 && size > kChunkSize) {
            sealChunk(data, kChunkSize, false);
            data += kChunkSize;
            size -= kChunkSize;
            continue;
        }
        const std::size_t take = std::min(size, kChunkSize - m_filled);
        std::memcpy(m_plain.data() + m_filled, data, take);
        m_filled += take;
        data += take;
        size -= take;
    }
}

void PayloadSealer::finish() {
    sealChunk(m_plain.data(), m_filled, true);
    crypto::wipe(m_plain.data(), m_filled);
    m_filled = 0;
}

void PayloadSealer::sealChunk(const std::uint8_t* plain, std::size_t size, bool final) {
    m_nonce[11] = final ? 1 : 0;
    m_aead->seal(m_sealed.data(), m_sealed.data() + size, m_nonce.data(), plain, size);
    m_out(m_sealed.data(), size + kTagSize);
    if (!final) advance(m_nonce);
}

PayloadOpener::PayloadOpener(const FileKey& fileKey, Sink& out)
    : m_out(out), m_fileKey(fileKey), m_sealed(kSealedChunkSize), m_plain(kChunkSize) {}

PayloadOpener::~PayloadOpener() {
    crypto::wipe(m_fileKey.data(), m_fileKey.size());
}

void PayloadOpener::update(const std::uint8_t* data, std::size_t size) {
    if (m_done && size > 0) throw AgeError(Failure::Damaged);
    if (!m_keyed) {
        const std::size_t take = std::min(size, kPayloadNonceSize - m_header.size());
        crypto::appendBytes(m_header, data, take);
        data += take;
        size -= take;
        if (m_header.size() < kPayloadNonceSize) return;
        std::uint8_t key[32];
        payloadKey(key, m_fileKey, m_header.data());
        m_aead.emplace(key);
        crypto::wipe(key);
        m_keyed = true;
    }
    while (size > 0) {
        // A full sealed chunk with bytes after it cannot be the final one.
        if (m_filled == kSealedChunkSize) {
            openChunk(m_sealed.data(), kSealedChunkSize, false);
            m_filled = 0;
        }
        if (m_filled == 0 && size > kSealedChunkSize) {
            openChunk(data, kSealedChunkSize, false);
            data += kSealedChunkSize;
            size -= kSealedChunkSize;
            continue;
        }
        const std::size_t take = std::min(size, kSealedChunkSize - m_filled);
        std::memcpy(m_sealed.data() + m_filled, data, take);
        m_filled += take;
        data += take;
        size -= take;
    }
}

void PayloadOpener::finish() {
    if (m_done) return;
    // No nonce, or a nonce without even the empty final chunk's tag: cut off.
    if (!m_keyed || m_filled < kTagSize) throw AgeError(Failure::Damaged);
    // Only an empty message has an empty final chunk; anywhere else it would
    // let a chunk boundary be moved.
    const bool first =
        std::all_of(m_nonce.begin(), m_nonce.begin() + 11, [](std::uint8_t b) { return b == 0; });
    if (m_filled == kTagSize && !first) throw AgeError(Failure::Damaged);
    openChunk(m_sealed.data(), m_filled, true);
    m_filled = 0;
    m_done = true;
}

void PayloadOpener::openChunk(const std::uint8_t* sealed, std::size_t size, bool final) {
    const std::size_t plainSize = size - kTagSize;
    m_nonce[11] = final ? 1 : 0;
    const bool ok =
        m_aead->open(m_plain.data(), sealed, plainSize, sealed + plainSize, m_nonce.data());
    if (!ok) {
        crypto::wipe(m_plain.data(), m_plain.size());
        throw AgeError(Failure::Damaged);
    }
    m_out(m_plain.data(), plainSize);
    if (!final) advance(m_nonce);
}

}  // namespace tessarn::age
