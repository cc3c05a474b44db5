/*
 * Turns a passphrase and plain bytes into an age message and back, by chaining stages that push
 * bytes into the next one's sink. Encryption runs from the payload sealer through a binary sink,
 * then through the armor writer if armor is asked for, to the caller. Decryption runs the other
 * way: armor reader if needed, header reader, payload opener, caller. Each direction keeps its
 * stages in one heap State, because the lambdas that join them hold raw pointers into it. Feed any
 * number of update() calls, then one finish(), which pushes out or checks what the stages still
 * hold. The whole-message functions at the end are built on these two classes.
 */
#include "age/age.h"

#include "age/armor.h"
#include "age/header.h"
#include "age/payload.h"
#include "crypto/user_text.h"

#include <cryptopp/osrng.h>

#include <cstring>
#include <memory>
#include <optional>

namespace tessarn::age {
namespace {

// The prefix stops before the version, so a message of another version still counts as binary and
// gets as far as the header reader.
constexpr std::string_view kBinaryStart = "age-encryption.org/";

// Line breaks count as blanks here, so a caller that must stay within one line has to test for
// '\n' itself.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Damaged leaves the switch for the text at the end, which also answers for a value outside the
// enum. With no default label, a compiler that checks enum switches can point out a Failure added
// without a text.
i18n::Text failureSource(Failure failure) noexcept {
    switch (failure) {
        case Failure::WrongKey:
            return TESSARN_TEXT("age", "The key does not open this message.");
        case Failure::Damaged:
            break;
        case Failure::BadArmor:
            return TESSARN_TEXT("age",
                                "The armor is malformed: a line between its BEGIN and END lines is "
                                "no base64 of the armor's line length, or its END line is "
                                "missing.");
        case Failure::NotPassphrase:
            return TESSARN_TEXT("age",
                                "The message is sealed for other recipients, not for a key alone.");
        case Failure::WorkFactor:
            return TESSARN_TEXT("age",
                                "The message asks for a key stretching too costly to try (scrypt "
                                "work factor above 2^22).");
        case Failure::UnknownVersion:
            return TESSARN_TEXT(
                "age", "The message is in a version of the age format that Tessarn does not read.");
        case Failure::NotText:
            return TESSARN_TEXT(
                "age", "The message opened, but it holds no UTF-8 text for the message field.");
    }
    return TESSARN_TEXT("age", "The message was changed or damaged after it was encrypted.");
}

}  // namespace

const char* failureText(Failure failure) noexcept {
    return crypto::trOrSource(failureSource(failure));
}

// The flag asks Crypto++ for the system's blocking source. It throws when the system gives no
// bytes, so an unfilled buffer is not mistaken for a random one.
RandomSource systemRandom() {
    return [](std::uint8_t* out, std::size_t size) {
        CryptoPP::OS_GenerateRandomBlock(true, out, size);
    };
}

// Accepts "\n  " before the first line and "\r\n" after it, but not "x" after it on the same line.
// The second skip stops at '\n', since a skipped line break would let text of the next line
// decide.
bool looksArmored(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    text.remove_prefix(i);
    if (text.substr(0, kArmorBegin.size()) != kArmorBegin) return false;
    text.remove_prefix(kArmorBegin.size());
    while (!text.empty() && isBlank(text.front()) && text.front() != '\n') text.remove_prefix(1);
    return text.empty() || text.front() == '\n';
}

// substr() clamps to the length, so input shorter than the prefix compares unequal instead of
// reading past its end.
bool looksBinary(std::string_view bytes) noexcept {
    return bytes.substr(0, kBinaryStart.size()) == kBinaryStart;
}

// ---------------------------------------------------------------------------

struct Encryptor::State {
    Sink out;
    std::optional<ArmorWriter> armor;
    Sink binary;  // into the armor, or straight out
    std::optional<PayloadSealer> payload;
};

// The destructor does not run when a constructor throws, so the unique_ptr owns the State until
// release() at the very end. The work factor is checked before anything reaches the sink.
Encryptor::Encryptor(std::string_view passphrase, Sink sink, bool armor, int workFactor,
                     const RandomSource& random)
    : m_state(new State) {
    std::unique_ptr<State> state(m_state);
    if (workFactor < 1 || workFactor > kMaxWorkFactor) throw AgeError(Failure::WorkFactor);
    // Must be set before the armor writer is made, because that one's constructor already sends
    // the BEGIN line through it.
    state->out = std::move(sink);
    if (armor) {
        state->armor.emplace(state->out);
        // The pointer stays good because the State never moves and the armor is not emplaced
        // again.
        state->binary = [a = &*state->armor](const std::uint8_t* d, std::size_t n) {
            a->update(d, n);
        };
    } else {
        state->binary = state->out;
    }
    FileKey fileKey;
    std::uint8_t salt[kScryptSaltSize];
    std::uint8_t nonce[kPayloadNonceSize];
    // Drawn in this order: file key, salt, nonce. A source that replays fixed bytes gives another
    // message if the order changes.
    random(fileKey.data(), fileKey.size());
    random(salt, sizeof salt);
    random(nonce, sizeof nonce);
    // The header must leave before the sealer exists, as the payload follows it in the message.
    // The local file key is wiped only after the sealer has been built from it.
    const std::string header = writeHeader(fileKey, passphrase, salt, workFactor);
    state->binary(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    state->payload.emplace(fileKey, nonce, state->binary);
    crypto::wipe(fileKey.data(), fileKey.size());
    state.release();
}

Encryptor::~Encryptor() {
    delete m_state;
}

void Encryptor::update(const std::uint8_t* data, std::size_t size) {
    m_state->payload->update(data, size);
}

// The payload goes first: its last sealed bytes still have to pass through the armor before the
// END line is written.
void Encryptor::finish() {
    m_state->payload->finish();
    if (m_state->armor) m_state->armor->finish();
}

// ---------------------------------------------------------------------------

struct Decryptor::State {
    // An empty Stretch tests false and is replaced by the default, so the header reader gets a
    // callable one either way.
    State(std::string_view passphrase, Sink sink, int maxWorkFactor, Stretch stretch)
        : out(std::move(sink)),
          header(passphrase, maxWorkFactor,
                 stretch ? std::move(stretch) : untilCancelled(scrypt())) {}

    // The binary message: the header first, then the payload.
    void binaryBytes(const std::uint8_t* data, std::size_t size) {
        if (!payload) {
            // One piece may hold the end of the header and the start of the payload. With 30
            // header bytes outstanding and a piece of 100, the header takes 30 and the other 70 go
            // to the payload below; if the piece ends with the header, 0 go on.
            const std::size_t taken = header.update(data, size);
            data += taken;
            size -= taken;
            if (!header.done()) return;
            payload.emplace(header.fileKey(), out);
        }
        payload->update(data, size);
    }

    Sink out;
    HeaderReader header;
    std::optional<PayloadOpener> payload;
    Sink binary;
    std::optional<ArmorReader> armor;
    // Set by the first piece that is not empty; the choice between armor and binary is not made
    // again.
    bool started = false;
};

Decryptor::Decryptor(std::string_view passphrase, Sink sink, int maxWorkFactor, Stretch stretch)
    : m_state(new State(passphrase, std::move(sink), maxWorkFactor, std::move(stretch))) {
    m_state->binary = [s = m_state](const std::uint8_t* d, std::size_t n) { s->binaryBytes(d, n); };
}

Decryptor::~Decryptor() {
    delete m_state;
}

void Decryptor::update(const std::uint8_t* data, std::size_t size) {
    // An empty piece has no first byte to judge by, so it must not settle the format.
    if (size == 0) return;
    if (!m_state->started) {
        // Binary messages start with their version line, armor with its
        // first line (maybe after blanks).
        m_state->started = true;
        // Anything that does not start with 'a' is read as armor. So "hello\n" fails as BadArmor
        // at its line break, while "hello" alone fails as Damaged in finish().
        if (data[0] != kBinaryStart[0]) m_state->armor.emplace(m_state->binary);
    }
    if (m_state->armor)
        m_state->armor->update(data, size);
    else
        m_state->binaryBytes(data, size);
}

// A text that ends inside the armor is cut or lacks its END line: the
// payload tells which, the armor's lines only once the message checked out.
void Decryptor::finish() {
    // Has to come before the payload is looked at, since the armor may still hold a last line
    // without a line break, and finishing it passes those bytes on.
    const bool armorEnded = !m_state->armor || m_state->armor->finish();
    if (!m_state->payload) {
        // Nothing at all, or a header cut short: a header of another version
        // reads as one only once its first line is whole.
        throw AgeError(Failure::Damaged);
    }
    m_state->payload->finish();
    if (!armorEnded) throw AgeError(Failure::BadArmor);
}

// ---------------------------------------------------------------------------

std::string encryptToArmor(const std::uint8_t* message, std::size_t size,
                           std::string_view passphrase, int workFactor,
                           const RandomSource& random) {
    std::string armor;
    // Reserving the whole length up front keeps the string from growing by copies while the sink
    // appends.
    armor.reserve(armoredLength(size, workFactor));
    Encryptor encryptor(
        passphrase,
        [&armor](const std::uint8_t* d, std::size_t n) {
            armor.append(reinterpret_cast<const char*>(d), n);
        },
        true, workFactor, random);
    encryptor.update(message, size);
    encryptor.finish();
    return armor;
}

// A copy of the message decrypted in place: one buffer of the message's
// size, sized once, whatever the plain text's length turns out to be.
Bytes decryptMessage(std::string_view message, std::string_view passphrase, int maxWorkFactor,
                     const Stretch& stretch) {
    Bytes buffer(message.size());
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!message.empty()) std::memcpy(buffer.data(), message.data(), message.size());
    decryptInPlace(buffer, passphrase, maxWorkFactor, stretch);
    return buffer;
}

void decryptInPlace(Bytes& buffer, std::string_view passphrase, int maxWorkFactor,
                    const Stretch& stretch) {
    // Plain text never outgrows what has been read: a 64-column armor line
    // gives 48 bytes, a sealed chunk 16 bytes less than it takes, and each
    // stage keeps what it works on in a buffer of its own.
    std::size_t written = 0;
    try {
        Decryptor decryptor(
            passphrase,
            [&](const std::uint8_t* d, std::size_t n) {
                std::memcpy(buffer.data() + written, d, n);
                written += n;
            },
            maxWorkFactor, stretch);
        decryptor.update(buffer.data(), buffer.size());
        decryptor.finish();
    } catch (...) {
        // Catches everything, a cancel or an error of the stretching included, since plain text of
        // earlier chunks may already stand at the front of the buffer.
        crypto::wipe(buffer);
        throw;
    }
    // Wiped while the buffer still spans these bytes; after resize() they lie outside its size.
    crypto::wipe(buffer.data() + written, buffer.size() - written);
    buffer.resize(written);
}

// The decryption itself, with a stretching that notes its work factor and
// stops there: the header's every check before it has passed by then.
std::optional<int> stretchingWorkFactor(std::string_view message, int maxWorkFactor) {
    // Not derived from AgeError, so the two handlers below keep "got as far as the stretching"
    // apart from a bad header.
    struct Reached {};
    std::optional<int> asked;
    Decryptor probe(
        {}, [](const std::uint8_t*, std::size_t) {}, maxWorkFactor,
        [&asked](std::uint8_t*, std::string_view, std::string_view, int workFactor) {
            asked = workFactor;
            throw Reached();
        });
    try {
        // finish() is left out on purpose of the result: a header cut short then simply leaves
        // `asked` empty. Exceptions other than the two caught here pass on to the caller.
        probe.update(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
    } catch (const Reached&) {
    } catch (const AgeError&) {
    }
    return asked;
}

std::size_t armoredLength(std::size_t size, int workFactor) noexcept {
    // An empty message still takes one chunk, with its tag. Otherwise this rounds up: 65536 bytes
    // make 1 chunk, 65537 make 2.
    const std::size_t chunks = size == 0 ? 1 : (size + kChunkSize - 1) / kChunkSize;
    return armorLength(headerLength(workFactor) + kPayloadNonceSize + size + chunks * kTagSize);
}

}  // namespace tessarn::age
