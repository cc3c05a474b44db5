// The seven choices as a pipeline: the three layers of a choice run side by
// side over a message given in parts, each over one buffer that it reuses, so
// that the memory an operation takes does not grow with the message. The
// output, the filler bytes drawn and the instances' state after a completed
// operation are those of encryptMessage and decryptMessage.
#pragma once

#include "core/components.h"
#include "core/keys.h"
#include "core/message.h"
#include "crypto/cipher.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessarn::core {

class MessagePipeline {
public:
    /// Takes every piece of the output in order; it may throw, which ends the
    /// operation.
    using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;
    /// What a layer takes in at a time, and about what its buffer holds.
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    /// Sets the layers up in the order in which they run (1, 2, 3 encrypting;
    /// 3, 2, 1 decrypting), each instance as runLayer sets it, and derives
    /// their keys; a failure (EIPCCore) propagates.
    MessagePipeline(Components& components, Choice choice, bool encrypt, const KeyMaterial& keys,
                    Sink sink, std::size_t bufferBytes = kBufferBytes);

    /// The next part of the message (of the cipher text, decrypting).
    void put(const std::uint8_t* data, std::size_t size);
    /// Ends the message: each layer in turn pads (encrypting) or checks and
    /// removes its padding (decrypting), and gives out the rest. A failure
    /// raises the EIPCCore of the first layer that fails.
    void end();

private:
    struct Stage {
        crypto::TipcCipher::Stream stream;
        crypto::Bytes out;
    };
    void putInto(std::size_t stage, const std::uint8_t* data, std::size_t size);
    void forward(std::size_t stage);

    std::vector<Stage> m_stages;  // in the order of running
    Sink m_sink;
    std::size_t m_piece;  // the most that one put hands to one layer
};

}  // namespace tessarn::core
