#include "age/header.h"

#include "age/base64.h"
#include "crypto/error.h"
#include "crypto/user_text.h"

#include <cryptopp/chachapoly.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

#include <charconv>
#include <new>
#include <string>

namespace tessarn::age {
namespace {

constexpr std::string_view kVersionLine = "age-encryption.org/v1";
constexpr std::string_view kStanzaMark = "-> ";
constexpr std::string_view kMacMark = "---";
constexpr std::string_view kScryptLabel = "age-encryption.org/v1/scrypt";
constexpr std::size_t kBodyColumns = 64;
constexpr std::size_t kMacSize = 32;
// The longest line of a header that Tessarn reads: a stanza's argument line
// of another recipient kind may be long, but one that long is refused
// anyway; this bounds the memory a header can take.
constexpr std::size_t kMaxLine = 256;
constexpr std::size_t kMaxHeader = 4096;

void wrapKey(std::uint8_t key[32], std::string_view passphrase, const std::uint8_t* salt,
             int workFactor, const Stretch& stretch) {
    std::string labelled(kScryptLabel);
    labelled.append(reinterpret_cast<const char*>(salt), kScryptSaltSize);
    stretch(key, passphrase, labelled, workFactor);
}

void headerMac(std::uint8_t mac[kMacSize], const FileKey& fileKey, std::string_view covered) {
    std::uint8_t key[32];
    hkdfSha256(key, fileKey.data(), fileKey.size(), nullptr, 0, "header");
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(key, sizeof key);
    crypto::wipe(key);
    hmac.CalculateDigest(mac, reinterpret_cast<const std::uint8_t*>(covered.data()),
                         covered.size());
}

// The file key under the wrap key, with the all-zero nonce the stanza uses
// (each wrap key is used once: its salt is new).
constexpr std::uint8_t kZeroNonce[12] = {};

// A decimal with no leading zero, as the stanza writes the work factor; 0 for
// anything else. Values beyond two digits are all "too large".
int parseWorkFactor(std::string_view text) {
    if (text.empty() || text.front() < '1' || text.front() > '9') return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    if (text.size() > 2) return 1000;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A visible ASCII character, as the format's names and arguments are made of.
bool isVisible(char c) {
    return c >= 0x21 && c <= 0x7E;
}

// A version line of another version is no damage to a v1 message: it is
// not one. The line shows another version only as the prefix and a version
// name of visible characters with nothing after it; anything else in its
// place (the v1 line with a CR or a blank after it among them) is damage.
Failure versionFailure(std::string_view line) {
    constexpr std::string_view kPrefix = "age-encryption.org/";
    if (line.substr(0, kPrefix.size()) != kPrefix || line.size() == kPrefix.size())
        return Failure::Damaged;
    for (char c : line.substr(kPrefix.size()))
        if (!isVisible(c)) return Failure::Damaged;
    return Failure::UnknownVersion;
}

}  // namespace

std::string writeHeader(const FileKey& fileKey, std::string_view passphrase,
                        const std::uint8_t salt[kScryptSaltSize], int workFactor) {
    std::uint8_t key[32];
    wrapKey(key, passphrase, salt, workFactor, scrypt());
    std::uint8_t body[kFileKeySize + kTagSize];
    CryptoPP::ChaCha20Poly1305::Encryption aead;
    aead.SetKeyWithIV(key, sizeof key, kZeroNonce, sizeof kZeroNonce);
    crypto::wipe(key);
    aead.EncryptAndAuthenticate(body, body + kFileKeySize, kTagSize, kZeroNonce, sizeof kZeroNonce,
                                nullptr, 0, fileKey.data(), fileKey.size());

    std::string header;
    header.reserve(headerLength(workFactor));
    header += kVersionLine;
    header += '\n';
    header += kStanzaMark;
    header += "scrypt ";
    appendBase64(header, salt, kScryptSaltSize, Padding::None);
    header += ' ';
    header += std::to_string(workFactor);
    header += '\n';
    // 32 bytes take 43 columns: the body is its own short final line.
    appendBase64(header, body, sizeof body, Padding::None);
    header += '\n';
    header += kMacMark;
    std::uint8_t mac[kMacSize];
    headerMac(mac, fileKey, header);
    header += ' ';
    appendBase64(header, mac, sizeof mac, Padding::None);
    header += '\n';
    return header;
}

std::size_t headerLength(int workFactor) noexcept {
    const std::size_t digits = std::to_string(workFactor).size();
    return kVersionLine.size() + 1 + kStanzaMark.size() + 7 +
           base64Length(kScryptSaltSize, Padding::None) + 1 + digits + 1 +
           base64Length(kFileKeySize + kTagSize, Padding::None) + 1 + kMacMark.size() + 1 +
           base64Length(kMacSize, Padding::None) + 1;
}

HeaderReader::HeaderReader(std::string_view passphrase, int maxWorkFactor, Stretch stretch)
    : m_passphrase(passphrase.begin(), passphrase.end()),
      m_maxWorkFactor(maxWorkFactor),
      m_stretch(std::move(stretch)) {}

HeaderReader::~HeaderReader() {
    crypto::wipe(m_passphrase);
    crypto::wipe(m_fileKey.data(), m_fileKey.size());
}

std::size_t HeaderReader::update(const std::uint8_t* data, std::size_t size) {
    std::size_t taken = 0;
    while (taken < size && !m_done) {
        const char c = static_cast<char>(data[taken++]);
        m_header += c;
        if (c == '\n') {
            const std::size_t start = m_lineStart;
            m_lineStart = m_header.size();
            line(std::string_view(m_header).substr(start, m_header.size() - 1 - start));
        } else if (m_header.size() - m_lineStart > kMaxLine || m_header.size() > kMaxHeader) {
            // Too long to read on, but its start may show what it is.
            const std::string_view start = std::string_view(m_header).substr(m_lineStart);
            if (m_expect == Expect::Version) throw AgeError(versionFailure(start));
            if (m_expect == Expect::Stanza && start.substr(0, kMacMark.size()) != kMacMark)
                stanzaStart(start);
            throw AgeError(Failure::Damaged);
        }
    }
    return taken;
}

void HeaderReader::line(std::string_view text) {
    switch (m_expect) {
        case Expect::Version:
            if (text != kVersionLine) throw AgeError(versionFailure(text));
            m_expect = Expect::Stanza;
            return;
        case Expect::Stanza:
            if (text.substr(0, kMacMark.size()) == kMacMark && m_stanzas > 0) return macLine(text);
            return stanzaLine(text);
        case Expect::StanzaBody: {
            // Full lines of 64 columns, then a shorter final one (maybe empty).
            if (text.size() > kBodyColumns || !decodeBase64(text, Padding::None, m_body))
                throw AgeError(Failure::Damaged);
            if (text.size() < kBodyColumns) m_expect = Expect::Stanza;
            if (m_body.size() > 4 * kBodyColumns) throw AgeError(Failure::Damaged);
            return;
        }
        case Expect::Mac:
            break;
    }
    throw AgeError(Failure::Damaged);
}

// A stanza of another recipient kind may have an argument line of any
// length (a post-quantum one takes more than a kilobyte): its start is
// enough to tell a message sealed for other recipients.
void HeaderReader::stanzaStart(std::string_view text) const {
    if (text.substr(0, kStanzaMark.size()) != kStanzaMark) throw AgeError(Failure::Damaged);
    // One scrypt stanza alone: a passphrase vouches for the sender only when
    // nobody else can open the message too.
    if (m_stanzas > 0) throw AgeError(Failure::NotPassphrase);
    text.remove_prefix(kStanzaMark.size());
    const std::string_view type = text.substr(0, text.find(' '));
    if (type.empty()) throw AgeError(Failure::Damaged);
    for (char c : type)
        if (!isVisible(c)) throw AgeError(Failure::Damaged);
    if (type != "scrypt") throw AgeError(Failure::NotPassphrase);
}

void HeaderReader::stanzaLine(std::string_view text) {
    stanzaStart(text);
    ++m_stanzas;
    std::string_view args[4];
    std::size_t count = 0;
    text.remove_prefix(kStanzaMark.size());
    while (true) {
        const std::size_t space = text.find(' ');
        const std::string_view arg = text.substr(0, space);
        if (arg.empty()) throw AgeError(Failure::Damaged);
        for (char c : arg)
            if (!isVisible(c)) throw AgeError(Failure::Damaged);
        if (count == 3) throw AgeError(Failure::Damaged);
        args[count++] = arg;
        if (space == std::string_view::npos) break;
        text.remove_prefix(space + 1);
    }
    if (count != 3) throw AgeError(Failure::Damaged);
    if (!decodeBase64(args[1], Padding::None, m_salt) || m_salt.size() != kScryptSaltSize)
        throw AgeError(Failure::Damaged);
    m_workFactor = parseWorkFactor(args[2]);
    if (m_workFactor == 0) throw AgeError(Failure::Damaged);
    m_expect = Expect::StanzaBody;
}

void HeaderReader::macLine(std::string_view text) {
    // "--- " and the MAC; the MAC covers the header up to and with "---".
    if (text.size() < 4 || text[3] != ' ') throw AgeError(Failure::Damaged);
    Bytes mac;
    if (!decodeBase64(text.substr(4), Padding::None, mac) || mac.size() != kMacSize)
        throw AgeError(Failure::Damaged);
    // The stanza's own checks before any work: the body is exactly a sealed
    // file key, and the work factor is one worth spending memory on.
    if (m_body.size() != kFileKeySize + kTagSize) throw AgeError(Failure::Damaged);
    if (m_workFactor > m_maxWorkFactor) throw AgeError(Failure::WorkFactor);

    std::uint8_t key[32];
    try {
        wrapKey(key, m_passphrase, m_salt.data(), m_workFactor, m_stretch);
    } catch (const std::bad_alloc&) {
        // 128 * 8 * 2^workFactor bytes, which a memory limit may refuse.
        throw crypto::ENoMemory(crypto::trOrSource(TESSARN_TEXT("age", "the key stretching")));
    }
    CryptoPP::ChaCha20Poly1305::Decryption aead;
    aead.SetKeyWithIV(key, sizeof key, kZeroNonce, sizeof kZeroNonce);
    crypto::wipe(key);
    if (!aead.DecryptAndVerify(m_fileKey.data(), m_body.data() + kFileKeySize, kTagSize, kZeroNonce,
                               sizeof kZeroNonce, nullptr, 0, m_body.data(), kFileKeySize))
        throw AgeError(Failure::WrongKey);

    std::uint8_t expected[kMacSize];
    const std::size_t covered = m_lineStart - text.size() - 1 + kMacMark.size();
    headerMac(expected, m_fileKey, std::string_view(m_header).substr(0, covered));
    if (!CryptoPP::VerifyBufsEqual(expected, mac.data(), kMacSize))
        throw AgeError(Failure::Damaged);
    m_done = true;
}

}  // namespace tessarn::age
