// Message encryption and decryption: the seven choices, each three cipher
// layers in a fixed order, run in place on the message's bytes (the text in
// the components' code page; the cipher text is upper-case hex).
#pragma once

#include "core/components.h"
#include "core/keys.h"
#include "crypto/secure.h"

#include <cstdint>
#include <string_view>

namespace tessarn::crypto {
class OperationScope;
}

namespace tessarn::core {

/// The choices in the order of the window's radio buttons Algo1..Algo7.
enum class Choice {
    AES = 1,
    Twofish,
    Blowfish,
    CAST,
    AesTwofishCast,
    CastAesBlowfish,
    AesBlowfishTwofish,
};
inline constexpr int kChoiceCount = 7;

/// The window's caption of a choice ("AES->Blowfish->Twofish").
std::u16string_view choiceCaption(Choice choice);

/// Encrypts the message with the choice's layers 1, 2, 3. Every layer sets
/// all four inputs of its instance anew. After each layer `message` holds its
/// output; when a layer fails, `message` holds the output of the last
/// completed one (the message itself when the first failed), and the failure
/// propagates. `layersDone` (when given) counts the completed layers, also
/// on failure. `plan` (when given) learns the operation's work once the
/// message's length is known.
void encryptMessage(Components& components, Choice choice, const KeyMaterial& keys,
                    crypto::Bytes& message, int* layersDone = nullptr,
                    crypto::OperationScope* plan = nullptr);
/// The same layers in reverse order (3, 2, 1), decrypting.
void decryptMessage(Components& components, Choice choice, const KeyMaterial& keys,
                    crypto::Bytes& message, int* layersDone = nullptr,
                    crypto::OperationScope* plan = nullptr);

/// One layer alone, for a caller that reads the key texts afresh for every
/// layer (the window does: its fields could change in between). `layer`
/// counts 0..2 in encryption order; decryption runs 2, 1, 0. `message` holds
/// the layer's output afterwards, or its input again when the layer fails.
enum class LayerKey { Key, SubKey2, SubKey3 };
LayerKey layerKeyOf(Choice choice, int layer);
void runLayer(Components& components, Choice choice, int layer, bool encrypt, const Text& keyText,
              const Text& salt1, const Text& salt2, crypto::Bytes& message);
/// The instance of a layer, with every input but the message set anew as
/// runLayer sets it: KeyPasswordAlgorithm, KeyPasswordSalt and KeyPassword.
crypto::TipcCipher& prepareLayer(Components& components, Choice choice, int layer,
                                 const Text& keyText, const Text& salt1, const Text& salt2);
/// The key text of a layer, as runLayer takes it.
Text layerKeyText(const KeyMaterial& keys, Choice choice, int layer);

/// The work of a whole press on a message of the given length, for the plan.
std::uint64_t pressWork(bool encrypt, std::size_t messageLength);

/// The number of hex digits of the cipher text that encryptMessage makes of
/// a message of `bytes` bytes. 0 for a choice outside 1..7.
std::uint64_t cipherTextLength(int choice, std::uint64_t bytes);
/// The longest of them over the seven choices.
std::uint64_t longestCipherText(std::uint64_t bytes);

}  // namespace tessarn::core
