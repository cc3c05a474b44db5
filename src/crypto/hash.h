// TipcHash: digests and HMAC of a text, handed out as upper-case hex.
#pragma once

#include "crypto/component.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tessarn::crypto {

enum TipcTHashAlgorithm_ {
    haSHA1,
    haSHA224,
    haSHA256,
    haSHA384,
    haSHA512,
    haMD2,
    haMD4,
    haMD5,
    haRIPEMD160,
    haMD5SHA1,
    haHMACMD5,
    haHMACSHA1,
    haHMACSHA224,
    haHMACSHA256,
    haHMACSHA384,
    haHMACSHA512,
    haHMACRIPEMD160,
    haSHA3_224,
    haSHA3_256,
    haSHA3_384,
    haSHA3_512,
    haSHA512_224,
    haSHA512_256
};
inline constexpr int kHashAlgorithmCount = 23;

enum class HashEngineState { HashReady, HmacKeyPending, HmacKeyed, HmacDone, HashDone };

class KeyedHmac;

class TipcHash : public TipcComponent {
public:
    TipcHash();
    ~TipcHash() override;

    int Algorithm() const noexcept { return m_algorithm; }
    /// A number outside 0..22 fails with 101 "Unsupported algorithm".
    void setAlgorithm(int algorithm);
    bool EncodeHash() const noexcept { return m_encodeHash; }
    void setEncodeHash(bool encode) { m_encodeHash = encode; }
    Text InputMessage() const { return toText(m_inputMessage); }
    void setInputMessage(const Text& text) { m_inputMessage = toBytes(text); }
    Text InputFile() const { return toText(m_inputFile); }
    void setInputFile(const Text& path) { m_inputFile = toBytes(path); }
    Text Key() const { return toText(m_key); }
    void setKey(const Text& key) { m_key = toBytes(key); }
    /// Hex text when EncodeHash is set (the stored digest is replaced by it on the first read).
    Text HashValue();

    // Byte forms of the data properties.
    const Bytes& inputMessageBytes() const noexcept { return m_inputMessage; }
    void setInputMessageBytes(Bytes bytes) { m_inputMessage = std::move(bytes); }
    void setKeyBytes(Bytes bytes) { m_key = std::move(bytes); }
    const Bytes& keyBytes() const noexcept { return m_key; }
    std::int32_t sha3Version() const noexcept { return m_sha3Version; }
    const Bytes& hashValueBytes() const noexcept { return m_hashValue; }

    void ComputeHash();
    /// Feeds one part of a message; the last part finishes the computation.
    void HashBlock(const Text& block, bool isLast);
    void Reset();
    HashEngineState state() const noexcept { return m_state; }
    /// Digest size in bytes of the current algorithm.
    std::size_t digestBytes() const noexcept;

    /// Bytes processed and percentage, after each block of ComputeHash.
    std::function<void(std::uint64_t processed, int percent)> OnProgress;

    // Codes of the input file; the other codes are those every component shares.
    static constexpr int kUnsupportedAlgorithm = 101;
    static constexpr int kCannotOpenFile = 2;
    static constexpr int kCannotReadFile = 3;

private:
    class Engine;
    void startEngine();
    void restartEngine();
    void feed(const std::uint8_t* data, std::size_t size, bool isLast);
    bool computeKeyedHmac();

    int m_algorithm = haSHA256;
    bool m_encodeHash = true;
    std::int32_t m_sha3Version = 1;
    Bytes m_inputMessage, m_inputFile, m_key, m_hashValue;
    bool m_hashValueIsHex = false;  // HashValue was read as hex and replaced by that text
    bool m_running = false;         // blocks of an unfinished computation are in the engine
    HashEngineState m_state = HashEngineState::HashReady;
    std::unique_ptr<Engine> m_engine;
    int m_engineAlgorithm = -1;  // what m_engine was built for
    std::int32_t m_engineSha3Version = 0;
    // The HMAC keyed with the bytes in m_keyedFor: many computations under one
    // key (the key pipeline's loop) load the key once.
    std::unique_ptr<KeyedHmac> m_keyedHmac;
    int m_keyedAlgorithm = -1;
    Bytes m_keyedFor;
};

/// The digest (or HMAC under the Key) that a TipcHash computes, for loops
/// that hash many short messages in a row and keep only the last value: the
/// engine is built once from the instance's Algorithm, SHA3Version and Key,
/// and the instance itself is left as it is.
class DigestLoop {
public:
    /// An engine for what `like` computes, or none (runs() false) for the
    /// combined MD5 + SHA-1 digest.
    explicit DigestLoop(const TipcHash& like);
    ~DigestLoop();
    DigestLoop(const DigestLoop&) = delete;
    DigestLoop& operator=(const DigestLoop&) = delete;

    bool runs() const noexcept { return m_size != 0; }
    std::size_t size() const noexcept { return m_size; }
    /// Writes size() bytes to out. What the digest leaves on the stack (its
    /// schedule or spilled state, of a secret message) is wiped when the loop
    /// is destroyed, which must be in the frame that made the calls.
    void compute(const std::uint8_t* message, std::size_t messageSize, std::uint8_t* out);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::size_t m_size = 0;
};

}  // namespace tessarn::crypto
