#include "core/message.h"

#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tessarn::core {
namespace {

using crypto::Bytes;
using crypto::TipcCipher;

enum class Instance { AES, Twofish, Blowfish, CAST };
using KeyText = LayerKey;
enum class Direction { Encrypt, Decrypt };

struct Layer {
    Instance instance;
    KeyText key;
    const char16_t* algorithm;  // the value of KeyPasswordAlgorithm
};

struct ChoiceLayers {
    const char16_t* caption;
    std::array<Layer, 3> layers;  // in encryption order
};

constexpr const char16_t* kSha512 = u"HMAC-SHA512";
constexpr const char16_t* kSha384 = u"HMAC-SHA384";
constexpr const char16_t* kRipemd160 = u"HMAC-RIPEMD160";

// Messages exchanged between users depend on every cell of this table: a
// changed instance, key text or algorithm makes old cipher texts unreadable.
// CAST and Twofish deliberately use a different algorithm inside the cascades
// than alone.
constexpr std::array<ChoiceLayers, kChoiceCount> kLayers = {{
    {u"AES",
     {{{Instance::AES, KeyText::Key, kSha512},
       {Instance::AES, KeyText::Key, kSha512},
       {Instance::AES, KeyText::Key, kSha512}}}},
    {u"TwoFish",
     {{{Instance::Twofish, KeyText::Key, kSha512},
       {Instance::Twofish, KeyText::Key, kSha512},
       {Instance::Twofish, KeyText::Key, kSha512}}}},
    {u"Blowfish",
     {{{Instance::Blowfish, KeyText::Key, kSha512},
       {Instance::Blowfish, KeyText::Key, kSha512},
       {Instance::Blowfish, KeyText::Key, kSha512}}}},
    {u"CAST",
     {{{Instance::CAST, KeyText::Key, kSha512},
       {Instance::CAST, KeyText::Key, kSha512},
       {Instance::CAST, KeyText::Key, kSha512}}}},
    {u"AES->TwoFish->CAST",
     {{{Instance::AES, KeyText::Key, kSha512},
       {Instance::Twofish, KeyText::SubKey2, kSha384},
       {Instance::CAST, KeyText::SubKey3, kRipemd160}}}},
    {u"CAST->AES->Blowfish",
     {{{Instance::CAST, KeyText::Key, kRipemd160},
       {Instance::AES, KeyText::SubKey2, kSha512},
       {Instance::Blowfish, KeyText::SubKey3, kSha512}}}},
    {u"AES->Blowfish->Twofish",
     {{{Instance::AES, KeyText::Key, kSha512},
       {Instance::Blowfish, KeyText::SubKey2, kSha512},
       {Instance::Twofish, KeyText::SubKey3, kSha384}}}},
}};

const ChoiceLayers& layersOf(Choice choice) {
    return kLayers[static_cast<std::size_t>(static_cast<int>(choice) - 1)];
}

TipcCipher& instanceOf(Components& c, Instance instance) {
    switch (instance) {
        case Instance::AES:
            return c.AES;
        case Instance::Twofish:
            return c.Twofish;
        case Instance::Blowfish:
            return c.Blowfish;
        case Instance::CAST:
            break;
    }
    return c.CAST;
}

Text keyTextOf(const KeyMaterial& keys, KeyText key) {
    auto widen = [](const crypto::SecureString& s) {
        return crypto::bytesToText(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    switch (key) {
        case KeyText::Key:
            return keys.key;
        case KeyText::SubKey2:
            return widen(keys.subKey2);
        case KeyText::SubKey3:
            break;
    }
    return widen(keys.subKey3);
}

// Every input of the instance is set anew, so nothing carries over from an
// earlier layer or press. The message passes in the component's byte form
// and the output moves back into it uncopied; a failing layer gives the
// message its input back.
TipcCipher& configured(Components& c, const Layer& layer, const Text& salt1, const Text& salt2) {
    TipcCipher& cipher = instanceOf(c, layer.instance);
    cipher.Config(Text(u"KeyPasswordAlgorithm=") + layer.algorithm);
    crypto::Wiped<Text> setting;
    Text& argument = *setting;
    argument.reserve(16 + salt1.size() + salt2.size());
    argument += u"KeyPasswordSalt=";
    argument += salt1;
    argument += salt2;
    cipher.Config(argument);
    return cipher;
}

void runOneLayer(Components& c, const Layer& layer, Direction direction, const Text& keyText,
                 const Text& salt1, const Text& salt2, Bytes& message) {
    TipcCipher& cipher = configured(c, layer, salt1, salt2);
    const std::size_t length = message.size();
    cipher.setInputMessageBytes(std::move(message));
    cipher.setKeyPassword(keyText);
    crypto::OperationScope step(cipherLayerWork(length, direction == Direction::Encrypt));
    try {
        if (direction == Direction::Encrypt)
            cipher.Encrypt();
        else
            cipher.Decrypt();
    } catch (...) {
        message = cipher.takeInputMessageBytes();
        throw;
    }
    message = cipher.takeOutputMessageBytes();
    // The instance does not keep the layer's input (a plain text among them)
    // until its next use.
    cipher.setInputMessageBytes(Bytes());
}

void runLayers(Components& c, Choice choice, Direction direction, const KeyMaterial& keys,
               Bytes& message, int* layersDone, crypto::OperationScope* plan) {
    const bool encrypt = direction == Direction::Encrypt;
    if (plan) plan->setRemainingWork(pressWork(encrypt, message.size()));
    if (layersDone) *layersDone = 0;
    for (int i = 0; i < 3; ++i) {
        const int layer = encrypt ? i : 2 - i;
        crypto::Wiped<Text> keyText(layerKeyText(keys, choice, layer));
        runLayer(c, choice, layer, encrypt, *keyText, keys.salt1, keys.salt2, message);
        if (layersDone) *layersDone = i + 1;
    }
}

// The block lengths of the four ciphers (the components' own figures).
constexpr std::uint64_t blockBytesOf(Instance instance) {
    return instance == Instance::AES || instance == Instance::Twofish ? 16 : 8;
}

}  // namespace

std::u16string_view choiceCaption(Choice choice) {
    return layersOf(choice).caption;
}

LayerKey layerKeyOf(Choice choice, int layer) {
    return layersOf(choice).layers[static_cast<std::size_t>(layer)].key;
}

void runLayer(Components& c, Choice choice, int layer, bool encrypt, const Text& keyText,
              const Text& salt1, const Text& salt2, Bytes& message) {
    runOneLayer(c, layersOf(choice).layers[static_cast<std::size_t>(layer)],
                encrypt ? Direction::Encrypt : Direction::Decrypt, keyText, salt1, salt2, message);
}

TipcCipher& prepareLayer(Components& c, Choice choice, int layer, const Text& keyText,
                         const Text& salt1, const Text& salt2) {
    TipcCipher& cipher =
        configured(c, layersOf(choice).layers[static_cast<std::size_t>(layer)], salt1, salt2);
    cipher.setKeyPassword(keyText);
    return cipher;
}

Text layerKeyText(const KeyMaterial& keys, Choice choice, int layer) {
    return keyTextOf(keys, layerKeyOf(choice, layer));
}

std::uint64_t pressWork(bool encrypt, std::size_t messageLength) {
    return encrypt ? encryptWork(messageLength) : decryptWork(messageLength);
}

void encryptMessage(Components& c, Choice choice, const KeyMaterial& keys, Bytes& message,
                    int* layersDone, crypto::OperationScope* plan) {
    runLayers(c, choice, Direction::Encrypt, keys, message, layersDone, plan);
}

void decryptMessage(Components& c, Choice choice, const KeyMaterial& keys, Bytes& message,
                    int* layersDone, crypto::OperationScope* plan) {
    runLayers(c, choice, Direction::Decrypt, keys, message, layersDone, plan);
}

// Each layer pads its input to whole blocks, with at least one byte of
// padding, and writes two hex digits a byte; the next layer takes those digits.
std::uint64_t cipherTextLength(int choice, std::uint64_t bytes) {
    if (choice < 1 || choice > kChoiceCount) return 0;
    for (const Layer& layer : layersOf(static_cast<Choice>(choice)).layers) {
        const std::uint64_t b = blockBytesOf(layer.instance);
        bytes = 2 * (bytes + b - bytes % b);
    }
    return bytes;
}

std::uint64_t longestCipherText(std::uint64_t bytes) {
    std::uint64_t longest = 0;
    for (int choice = 1; choice <= kChoiceCount; ++choice)
        longest = std::max(longest, cipherTextLength(choice, bytes));
    return longest;
}

}  // namespace tessarn::core
