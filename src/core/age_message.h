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
#include <memory>
#include <optional>
#include <string_view>

namespace tessarn::core {

/// The format's passphrase: the key text exactly as the Key field shows it,
/// as UTF-8, in storage that is wiped.
crypto::SecureString agePassphrase(const KeyMaterial& keys);

/// An encryption for the key: the message's bytes go in piece by piece
/// (update, then finish), the armor (or the binary format) goes to `out` as it
/// is made, so memory stays at a chunk whatever the message's length.
std::unique_ptr<age::Encryptor> ageEncryptor(const KeyMaterial& keys, age::Sink out,
                                             bool armor = true);

/// A decryption for the key of armor or a binary age message fed piece by
/// piece: `out` gets the plain bytes a verified chunk at a time, and a
/// failure raises age::AgeError ("The key does not open this message.", "The
/// message was changed or damaged after it was encrypted.", ...); finish()
/// raises one unless the final chunk checked out. The key stretching is the
/// format's own unless another is given; a cancel ends it at once either way
/// (age::untilCancelled).
std::unique_ptr<age::Decryptor> ageDecryptor(const KeyMaterial& keys, age::Sink out,
                                             const age::Stretch& stretch = {});

/// The largest work factor (log2 N) that the window and the command line
/// stretch without asking first. Up to it scrypt takes at most 1 GiB and a
/// few seconds, as much as `age -p` picks for a typed passphrase (18 to 20);
/// above it, up to age::kMaxWorkFactor, a message may hold the window or the
/// command for tens of seconds and take 4 GiB, which a user should agree to.
inline constexpr int kUnaskedWorkFactor = 20;

/// The work factor of the stretching that decrypting the message would run
/// (age::stretchingWorkFactor), when it is above kUnaskedWorkFactor; none
/// otherwise, and for a message whose header fails before its stretching.
/// The message's start, as far as its header, is enough.
std::optional<int> costlyWorkFactor(const crypto::Bytes& message);
std::optional<int> costlyWorkFactor(std::string_view message);

/// What a stretching at the work factor takes: "about 17 s and 4.3 GB".
crypto::Text stretchingCostText(int workFactor);
/// The question before a costly stretching: "This message asks for an
/// unusually costly key stretching (about 17 s and 4.3 GB). Go on?"
crypto::Text costlyStretchingQuestion(int workFactor);

/// Whether the bytes are age armor, by their first line.
bool isAgeArmor(const std::uint8_t* data, std::size_t size);
/// Whether the bytes start as a binary age message (its version line).
bool isBinaryAge(const std::uint8_t* data, std::size_t size);

}  // namespace tessarn::core
