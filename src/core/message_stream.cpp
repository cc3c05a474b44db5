#include "core/message_stream.h"

#include <algorithm>
#include <utility>

namespace tessarn::core {

MessagePipeline::MessagePipeline(Components& components, Choice choice, bool encrypt,
                                 const KeyMaterial& keys, Sink sink, std::size_t bufferBytes)
    : m_sink(std::move(sink)),
      // Encrypting, a layer's output is twice its input in hex digits.
      m_piece(std::max<std::size_t>(1, encrypt ? bufferBytes / 2 : bufferBytes)) {
    const auto direction =
        encrypt ? crypto::CipherDirection::Encrypting : crypto::CipherDirection::Decrypting;
    m_stages.reserve(3);
    for (int i = 0; i < 3; ++i) {
        const int layer = encrypt ? i : 2 - i;
        crypto::Wiped<Text> keyText(layerKeyText(keys, choice, layer));
        crypto::TipcCipher& cipher =
            prepareLayer(components, choice, layer, *keyText, keys.salt1, keys.salt2);
        m_stages.push_back(Stage{cipher.openStream(direction), {}});
        m_stages.back().out.reserve(bufferBytes + 64);
    }
}

void MessagePipeline::put(const std::uint8_t* data, std::size_t size) {
    putInto(0, data, size);
}

// A layer's output goes on to the next layer (or out) piece by piece, so
// that its buffer holds one piece's output at most.
void MessagePipeline::putInto(std::size_t stage, const std::uint8_t* data, std::size_t size) {
    if (stage == m_stages.size()) {
        if (size > 0) m_sink(data, size);
        return;
    }
    for (std::size_t at = 0; at < size; at += m_piece) {
        m_stages[stage].stream.put(data + at, std::min(m_piece, size - at), m_stages[stage].out);
        forward(stage);
    }
}

void MessagePipeline::forward(std::size_t stage) {
    crypto::Bytes& out = m_stages[stage].out;
    if (out.empty()) return;
    putInto(stage + 1, out.data(), out.size());
    // The storage stays for the next piece; it is wiped when it is released.
    out.clear();
}

void MessagePipeline::end() {
    for (std::size_t stage = 0; stage < m_stages.size(); ++stage) {
        m_stages[stage].stream.end(m_stages[stage].out);
        forward(stage);
    }
}

}  // namespace tessarn::core
