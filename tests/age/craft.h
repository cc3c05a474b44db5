// Messages put together piece by piece straight from Crypto++'s primitives,
// so that a test can make each flaw alone: a header with any lines and a
// correct MAC over them, chunks sealed with any counter and flag.
#pragma once

#include "age/age.h"
#include "age/base64.h"

#include <cryptopp/chachapoly.h>
#include <cryptopp/hkdf.h>
#include <cryptopp/hmac.h>
#include <cryptopp/scrypt.h>
#include <cryptopp/sha.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarn::age::test {

using Key32 = std::array<std::uint8_t, 32>;

inline const std::uint8_t* u8(std::string_view s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

inline Key32 hkdf(const Bytes& ikm, const Bytes& salt, std::string_view info) {
    Key32 out;
    CryptoPP::HKDF<CryptoPP::SHA256>().DeriveKey(out.data(), out.size(), ikm.data(), ikm.size(),
                                                 salt.empty() ? nullptr : salt.data(), salt.size(),
                                                 u8(info), info.size());
    return out;
}

inline Bytes seal(const Key32& key, const std::array<std::uint8_t, 12>& nonce, const Bytes& plain) {
    Bytes out(plain.size() + 16);
    CryptoPP::ChaCha20Poly1305::Encryption aead;
    aead.SetKeyWithIV(key.data(), key.size(), nonce.data(), nonce.size());
    aead.EncryptAndAuthenticate(out.data(), out.data() + plain.size(), 16, nonce.data(), 12,
                                nullptr, 0, plain.data(), plain.size());
    return out;
}

inline std::string b64(const Bytes& b) {
    return base64(b.data(), b.size(), Padding::None);
}

/// The stanza that wraps fileKey for the passphrase: its argument line and body line.
inline std::string scryptStanza(const Bytes& fileKey, std::string_view passphrase,
                                const Bytes& salt, int workFactor) {
    std::string labelled = "age-encryption.org/v1/scrypt";
    labelled.append(salt.begin(), salt.end());
    Key32 wrap;
    CryptoPP::Scrypt().DeriveKey(wrap.data(), wrap.size(), u8(passphrase), passphrase.size(),
                                 u8(labelled), labelled.size(), CryptoPP::word64(1) << workFactor,
                                 8, 1);
    return "-> scrypt " + b64(salt) + " " + std::to_string(workFactor) + "\n" +
           b64(seal(wrap, {}, fileKey)) + "\n";
}

/// The version line, the stanza lines as given, and the MAC under fileKey.
inline std::string header(const Bytes& fileKey, const std::string& stanzas,
                          std::string_view version = "age-encryption.org/v1") {
    std::string h = std::string(version) + "\n" + stanzas + "---";
    const Key32 key = hkdf(fileKey, {}, "header");
    Bytes mac(32);
    CryptoPP::HMAC<CryptoPP::SHA256>(key.data(), key.size())
        .CalculateDigest(mac.data(), u8(h), h.size());
    return h + " " + b64(mac) + "\n";
}

struct Chunk {
    Bytes plain;
    bool final;
    std::uint64_t counter;
};

/// The payload's nonce and the chunks, each sealed with its own counter and flag.
inline std::string payload(const Bytes& fileKey, const Bytes& nonce,
                           const std::vector<Chunk>& chunks) {
    const Key32 key = hkdf(fileKey, nonce, "payload");
    std::string out(nonce.begin(), nonce.end());
    for (const Chunk& c : chunks) {
        std::array<std::uint8_t, 12> n{};
        for (int i = 0; i < 8; ++i)
            n[static_cast<std::size_t>(10 - i)] = static_cast<std::uint8_t>(c.counter >> (8 * i));
        n[11] = c.final ? 1 : 0;
        const Bytes sealed = seal(key, n, c.plain);
        out.append(sealed.begin(), sealed.end());
    }
    return out;
}

/// A message's chunks as an encoder cuts them.
inline std::vector<Chunk> chunksOf(const Bytes& message) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kChunkSize, message.size() - at);
        chunks.push_back({Bytes(message.begin() + static_cast<std::ptrdiff_t>(at),
                                message.begin() + static_cast<std::ptrdiff_t>(at + n)),
                          at + n == message.size(), at / kChunkSize});
        at += n;
    } while (at < message.size());
    return chunks;
}

/// The armor of binary bytes, lines of 64 columns.
inline std::string armor(const std::string& binary) {
    std::string out = std::string(kArmorBegin) + "\n";
    for (std::size_t at = 0; at < binary.size(); at += 48) {
        const std::size_t n = std::min<std::size_t>(48, binary.size() - at);
        out += base64(u8(binary) + at, n, Padding::Required) + "\n";
    }
    return out + std::string(kArmorEnd) + "\n";
}

/// A message whose scrypt stanza asks for `workFactor`, made without running
/// it: the stanza seals the file key under the all-zero key, which only a
/// stretching that gives zeros (a test's) opens. Its text is `plain`.
inline std::string messageAsking(int workFactor, const std::string& plain = "opened") {
    const Bytes fileKey(16, 0x42), salt(16, 0x24), nonce(16, 0x30);
    const std::string stanza = "-> scrypt " + b64(salt) + " " + std::to_string(workFactor) + "\n" +
                               b64(seal(Key32{}, {}, fileKey)) + "\n";
    return header(fileKey, stanza) +
           payload(fileKey, nonce, chunksOf(Bytes(plain.begin(), plain.end())));
}

/// Counting bytes: the same "random" bytes every run.
inline RandomSource countingRandom(std::uint8_t start = 0) {
    return [next = start](std::uint8_t* out, std::size_t size) mutable {
        for (std::size_t i = 0; i < size; ++i) out[i] = next++;
    };
}

}  // namespace tessarn::age::test
