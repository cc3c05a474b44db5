/*
 * Uses a key's text as the passphrase of the age library, whose encryptor feeds a sink and whose
 * decryptor works in the message's own storage; both directions take it from agePassphrase, so
 * they stay in step.
 */
#include "core/age_message.h"

#include "age/text_message.h"

#include <algorithm>
#include <string_view>

namespace tessarn::core {

crypto::SecureString agePassphrase(const KeyMaterial& keys) {
    return age::passphraseOf(keys.key);
}

void encryptAge(const KeyMaterial& keys, const std::uint8_t* message, std::size_t size,
                const age::Sink& out) {
    const crypto::SecureString passphrase = agePassphrase(keys);
    age::Encryptor encryptor(std::string_view(passphrase.data(), passphrase.size()), out);
    encryptor.update(message, size);
    // Closes the age stream; without its final chunk the message would count as truncated.
    encryptor.finish();
}

void decryptAge(const KeyMaterial& keys, crypto::Bytes& message) {
    const crypto::SecureString passphrase = agePassphrase(keys);
    age::decryptInPlace(message, std::string_view(passphrase.data(), passphrase.size()));
}

// Looks at 4096 bytes at most, so armor behind 5000 blanks is not recognised.
bool isAgeArmor(const std::uint8_t* data, std::size_t size) {
    // The first line and the blanks before it; a long run of blanks is no armor.
    return age::looksArmored(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096)));
}

}  // namespace tessarn::core
