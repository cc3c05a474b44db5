// Block modes and paddings over a raw block cipher. The engine knows nothing of
// components, properties or key passwords: it is handed ready ciphers and a
// chaining value, takes input in pieces of any size and gives out what the
// mode lets out, so that any split of an input gives the same output.
#pragma once

#include "crypto/cipher_modes.h"
#include "crypto/secure.h"

#include <cryptopp/cryptlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessarn::crypto {

class BlockModeEngine {
public:
    using Direction = CipherDirection;

    /// Refuses (EIPCCore) a mode or padding outside the enumerations and the
    /// modes that are not built.
    BlockModeEngine(Direction direction, int mode, int padding, std::size_t blockBytes);

    Direction direction() const noexcept { return m_direction; }
    bool encrypting() const noexcept { return m_direction == Direction::Encrypting; }
    bool usesIv() const noexcept { return m_mode != cmECB; }
    bool keyed() const noexcept { return m_forward != nullptr; }

    /// The most bytes this operation outputs for an input of `size` bytes
    /// (hex characters when hexIn), the IV in front included when ivInFront.
    std::size_t outputBound(std::size_t size, bool hexIn, bool hexOut, bool ivInFront) const;

    /// Keys the operation; throws CryptoPP::InvalidKeyLength for a key the
    /// cipher does not take. makeEncryption and makeDecryption give unkeyed ciphers.
    void setKey(const Bytes& key, std::unique_ptr<CryptoPP::BlockCipher> (*makeEncryption)(),
                std::unique_ptr<CryptoPP::BlockCipher> (*makeDecryption)());
    void setIv(const Bytes& iv) { m_chain = iv; }
    /// Decrypting: the first block of the input is the IV.
    void takeIvFromInput() noexcept { m_awaitingIv = true; }
    /// The IV read from the input, once it is complete (moved out; empty before).
    Bytes takeIvRead() noexcept;

    /// Takes input (cipher bytes when decrypting) and appends to `out` what
    /// the mode lets out. The last whole block always stays pending: only the
    /// final step knows whether it carries the padding.
    void feed(const std::uint8_t* data, std::size_t size, Bytes& out);
    /// Pads (encrypting) or unpads (decrypting) the pending bytes and appends
    /// the last output; filler supplies the ISO 10126 filler bytes.
    void finish(FillerGenerator& filler, Bytes& out);

private:
    void process(const std::uint8_t* in, std::size_t blocks, Bytes& out);
    void processCbc(const std::uint8_t* in, std::size_t blocks, std::uint8_t* dst);
    void pad(FillerGenerator& filler);
    std::size_t unpaddedSize(const Bytes& out) const;

    Direction m_direction;
    int m_mode;
    int m_padding;
    std::size_t m_blockBytes;
    std::unique_ptr<CryptoPP::BlockCipher> m_forward;   // encryption direction
    std::unique_ptr<CryptoPP::BlockCipher> m_backward;  // decryption direction (ECB, CBC)
    Bytes m_chain;                                      // feedback register of CBC, OFB and CFB
    Bytes m_pending;                                    // input not yet processed
    Bytes m_ivRead;                                     // takeIvFromInput: the IV as far as read
    bool m_awaitingIv = false;
    bool m_ivComplete = false;
    std::uint64_t m_bytesRead = 0;  // decrypting: cipher bytes seen, IV included
};

}  // namespace tessarn::crypto
