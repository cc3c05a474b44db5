// Messages in the age format for a key: authenticated, new every time, and
// opened by any age client with the key text as its passphrase. The seven
// choices' format (message.h) stays the one other Tessarns read by default;
// this one sits beside it.
#pragma once

#include "age/age.h"
#include "core/keys.h"
#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>

namespace tessarn::core {

/// The format's passphrase: the key text exactly as the Key field shows it,
/// as UTF-8, in storage that is wiped.
crypto::SecureString agePassphrase(const KeyMaterial& keys);

/// Encrypts the message's bytes into armor, handed to `out` a line at a time
/// as it is made (memory stays at a chunk, whatever the message's length).
void encryptAge(const KeyMaterial& keys, const std::uint8_t* message, std::size_t size,
                const age::Sink& out);

/// Decrypts armor (or a binary age message) in the message's own storage: on
/// success it holds the plain bytes, on failure it is wiped and empty and
/// age::AgeError says why ("The key does not open this message.", "The
/// message was changed or damaged after it was encrypted.", ...).
void decryptAge(const KeyMaterial& keys, crypto::Bytes& message);

/// Whether the bytes are age armor, by their first line.
bool isAgeArmor(const std::uint8_t* data, std::size_t size);

}  // namespace tessarn::core
