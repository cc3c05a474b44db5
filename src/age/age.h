// Authenticated, randomised messages that any age client opens with a
// passphrase: one scrypt recipient, a header MAC, a ChaCha20-Poly1305 payload
// in 64 KiB chunks, and the ASCII armor around it all. Encryption and
// decryption stream chunk by chunk; memory stays bounded by a chunk and a line
// whatever the message's length.
#pragma once

#include "crypto/error.h"
#include "crypto/secure.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessarn::age {

using crypto::Bytes;

/// What went wrong with a message; each has one text for the user.
enum class Failure {
    WrongKey,        // the passphrase does not unwrap the file key
    Damaged,         // a byte of the header or payload not as sealed, or the message cut
    BadArmor,        // the armor's lines are no armor: not base64, a line out of place
    NotPassphrase,   // other recipients than one scrypt stanza
    WorkFactor,      // the scrypt work factor is beyond kMaxWorkFactor
    UnknownVersion,  // a header of another format version
    NotText,         // opened, but the plain bytes are no UTF-8 text to show
};

/// The user's text of a failure, in the language in use.
const char* failureText(Failure failure) noexcept;

/// A failure of the format, with failureText() as what() (one of the
/// system's own failures: core/errors.h shows it like every other).
class AgeError : public crypto::ETessarn {
public:
    explicit AgeError(Failure failure) : ETessarn(failureText(failure)), m_failure(failure) {}
    Failure failure() const noexcept { return m_failure; }

private:
    Failure m_failure;
};

/// Fills the buffer with unpredictable bytes (file key, salt, nonce).
using RandomSource = std::function<void(std::uint8_t* out, std::size_t size)>;
/// The operating system's generator.
RandomSource systemRandom();

/// Receives output as it is produced.
using Sink = std::function<void(const std::uint8_t* data, std::size_t size)>;

/// log2 of scrypt's N when Tessarn encrypts. The passphrase is a key already
/// stretched by the PBKDF2 pipeline, so scrypt only has to make the format's
/// wrap key, not to slow a guesser down: 2^14 (16 MiB) keeps the header cheap
/// beside the message.
inline constexpr int kDefaultWorkFactor = 14;
/// The largest log2 N a message may ask for. Larger ones are refused before
/// any memory is spent on them (2^22 already takes 4 GiB).
inline constexpr int kMaxWorkFactor = 22;

/// The key stretching of a scrypt stanza: scrypt with N = 2^workFactor, r = 8
/// and p = 1 of the passphrase over the stanza's labelled salt, 32 bytes into
/// `key`.
using Stretch = std::function<void(std::uint8_t* key, std::string_view passphrase,
                                   std::string_view salt, int workFactor)>;
/// scrypt (scrypt.h), on the calling thread.
Stretch scrypt();
/// `stretch` as a long step that a cancel ends at once. scrypt cannot stop
/// part-way, so with an operation observer on the calling thread it runs on a
/// thread of its own while the caller watches the observer: a cancel raises
/// crypto::ECancelled there and then, and the stretching goes on to its end
/// unseen, its key wiped and dropped. Without an observer it runs on the
/// calling thread.
Stretch untilCancelled(Stretch stretch);

/// The payload's chunk of plain text.
inline constexpr std::size_t kChunkSize = 64 * 1024;

/// The armor's first and last lines. Blanks (spaces, tabs, CRs) around
/// either, and around every line between, are no part of the armor.
inline constexpr std::string_view kArmorBegin = "-----BEGIN AGE ENCRYPTED FILE-----";
inline constexpr std::string_view kArmorEnd = "-----END AGE ENCRYPTED FILE-----";

/// True when the text's first line, after leading blanks, is the armor's
/// first line (blanks, then a line break or the end of the text after it).
bool looksArmored(std::string_view text) noexcept;
/// True when the bytes start with the binary format's version line prefix.
bool looksBinary(std::string_view bytes) noexcept;

/// Encrypts a message fed in pieces. The output (binary, or armor when asked)
/// goes to the sink as it is made; finish() seals the final chunk.
class Encryptor {
public:
    Encryptor(std::string_view passphrase, Sink sink, bool armor = true,
              int workFactor = kDefaultWorkFactor, const RandomSource& random = systemRandom());
    ~Encryptor();
    Encryptor(const Encryptor&) = delete;
    Encryptor& operator=(const Encryptor&) = delete;

    void update(const std::uint8_t* data, std::size_t size);
    void finish();

private:
    struct State;
    State* m_state;
};

/// Decrypts a message fed in pieces: armor or binary, told by its first bytes.
/// Plain text goes to the sink a verified chunk at a time; a failure raises
/// AgeError, and finish() raises one unless the final chunk was verified. A
/// caller that must show nothing of a failed message keeps what the sink got
/// until finish() returns. The stretching is untilCancelled(scrypt()) unless
/// another is given.
class Decryptor {
public:
    Decryptor(std::string_view passphrase, Sink sink, int maxWorkFactor = kMaxWorkFactor,
              Stretch stretch = {});
    ~Decryptor();
    Decryptor(const Decryptor&) = delete;
    Decryptor& operator=(const Decryptor&) = delete;

    void update(const std::uint8_t* data, std::size_t size);
    void finish();

private:
    struct State;
    State* m_state;
};

/// The whole message at once: its armor.
std::string encryptToArmor(const std::uint8_t* message, std::size_t size,
                           std::string_view passphrase, int workFactor = kDefaultWorkFactor,
                           const RandomSource& random = systemRandom());
/// The whole armor (or binary message) at once: its plain text, or AgeError
/// with nothing of it kept.
Bytes decryptMessage(std::string_view message, std::string_view passphrase,
                     int maxWorkFactor = kMaxWorkFactor, const Stretch& stretch = {});

/// Decrypts the armor (or binary message) in `buffer` in its own storage:
/// the plain text is written behind the bytes still to be read, so no second
/// buffer of the message's size is needed. On success `buffer` holds the
/// plain text; on failure it is wiped and empty, and AgeError is raised.
void decryptInPlace(Bytes& buffer, std::string_view passphrase, int maxWorkFactor = kMaxWorkFactor,
                    const Stretch& stretch = {});

/// The work factor of the stretching that decrypting the message would run,
/// read from its header without running it (nor any other costly step):
/// none when the header fails before, or when the message is cut short of it.
std::optional<int> stretchingWorkFactor(std::string_view message,
                                        int maxWorkFactor = kMaxWorkFactor);

/// The armor's length for a message of `size` bytes (header included), for
/// callers that reserve their output.
std::size_t armoredLength(std::size_t size, int workFactor = kDefaultWorkFactor) noexcept;

}  // namespace tessarn::age
