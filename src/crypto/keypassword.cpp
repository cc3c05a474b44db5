// Turns a password, a salt text and an algorithm text into one run of bytes, then cuts it into a
// cipher key and an IV. The algorithm text is first checked as given, then normalised, and the
// normalised name picks either PBKDF2 or the chained digest. Both routes return exactly the
// requested length or throw, and they share no state between calls. The macro has to precede the
// Crypto++ headers, which provide the Weak namespace used for MD2 and MD5 only when it is set.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/keypassword.h"

#include "i18n/translate.h"

#include "crypto/cipher_codes.h"
#include "crypto/eipccore.h"
#include "crypto/hex.h"
#include "crypto/operation.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/md2.h>
#include <cryptopp/md5.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <string>

namespace tessarn::crypto {

namespace {

bool isAsciiAlnum(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string asciiLower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

[[noreturn]] void refuseAlgorithm() {
    throw EIPCCore(cipher_code::kInvalidSetting,
                   i18n::tr("crypto", "Invalid KeyPasswordAlgorithm."));
}

// Plain digest names must match whole, apart from case, while an HMAC text needs only the prefix
// and a digest name somewhere in it. Separators are still present here, so "HMAC-SHA256" passes
// but "SHA-1" and "HMAC-SHA-256" are refused.
bool accepted(const std::string& algorithm) {
    const std::string lower = asciiLower(algorithm);
    if (lower == "sha1" || lower == "md5" || lower == "md2") return true;
    if (!lower.starts_with("hmac")) return false;
    for (const char* d : {"ripemd160", "sha1", "md5", "sha224", "sha256", "sha384", "sha512"})
        if (contains(lower, d)) return true;
    return false;
}

// Without "-" and "_", in capitals: "HMAC-SHA512" gives "HMACSHA512".
std::string normalised(const std::string& algorithm) {
    std::string name;
    for (char ch : algorithm) {
        if (ch == '-' || ch == '_') continue;
        name.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    }
    return name;
}

// A salt text counts only when it starts with two letters or digits; then all
// of it is read as hex.
Bytes saltBytes(const Bytes& text) {
    // Passing this test does not make the text valid hex: "1g" passes and decodes to the single
    // byte 0xFF, while "-12" yields an empty salt.
    if (text.size() >= 2 && isAsciiAlnum(text[0]) && isAsciiAlnum(text[1])) return hexDecode(text);
    return {};
}

// H applied `iterations` times to the previous block (none for the first), the
// password and the salt, blocks joined until `size` bytes are there: the
// construction of OpenSSL's EVP_BytesToKey. Fewer than one iteration counts as
// one, as there, since the first application is what makes a block.
Bytes digestConstruction(CryptoPP::HashTransformation& h, const Bytes& password, const Bytes& salt,
                         std::int64_t iterations, std::size_t size) {
    const OperationObserver* observer = currentObserver();
    Bytes out;
    // The last block may overshoot, so the buffer can reach size - 1 plus one digest before it is
    // trimmed.
    out.reserve(size + h.DigestSize());
    Bytes d(h.DigestSize());
    bool first = true;
    while (out.size() < size) {
        if (!first) h.Update(d.data(), d.size());
        h.Update(password.data(), password.size());
        h.Update(salt.data(), salt.size());
        // Final also resets the hash object, so the next round starts from an empty state.
        h.Final(d.data());
        // Final was the first application, so 10 iterations mean 9 passes here.
        for (std::int64_t i = 1; i < iterations; ++i) {
            h.CalculateDigest(d.data(), d.data(), d.size());
            // Cancellation is polled every 4096 passes and leaves by exception, so no partial key
            // is returned.
            if ((i & 0xFFF) == 0) checkCancelled(observer);
        }
        appendBytes(out, d.data(), d.size());
        first = false;
    }
    // For 48 bytes, SHA1 makes three 20-byte blocks and the last 12 bytes are dropped.
    out.resize(size);
    return out;
}

Bytes pbkdf2(const std::string& name, const Bytes& password, const Bytes& salt,
             std::int64_t iterations, std::size_t size) {
    struct Named {
        const char* name;
        Digest digest;
    };
    static constexpr Named kOrder[] = {{"SHA1", Digest::SHA1},       {"SHA224", Digest::SHA224},
                                       {"SHA256", Digest::SHA256},   {"SHA384", Digest::SHA384},
                                       {"SHA512", Digest::SHA512},   {"MD5", Digest::MD5},
                                       {"RIPEMD", Digest::RIPEMD160}};
    // The first table entry found in the name wins, whatever its place in the text: "HMACMD5SHA1"
    // runs with SHA1.
    const auto found = std::find_if(std::begin(kOrder), std::end(kOrder),
                                    [&](const Named& n) { return contains(name, n.name); });
    // Unreachable after the acceptance check, which admits only these names.
    if (found == std::end(kOrder)) refuseAlgorithm();
    // With SHA1's 20-byte digest, 580 bytes are still derived and 581 throw.
    if (size > 29 * digestSize(found->digest))
        throw EIPCCore(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    return pbkdf2Hmac(found->digest, password, salt, iterations, size);
}

Bytes digestOf(const std::string& name, const Bytes& password, const Bytes& salt,
               std::int64_t iterations, std::size_t size) {
    if (name == "SHA1") {
        CryptoPP::SHA1 h;
        return digestConstruction(h, password, salt, iterations, size);
    }
    if (name == "MD5") {
        CryptoPP::Weak::MD5 h;
        return digestConstruction(h, password, salt, iterations, size);
    }
    // No test is needed for MD2, the only plain name accepted() lets through besides the two
    // above.
    CryptoPP::Weak::MD2 h;
    return digestConstruction(h, password, salt, iterations, size);
}

}  // namespace

DerivedKey deriveFromKeyPassword(const KeyPasswordSettings& settings, const Bytes& password,
                                 std::size_t keyBytes, std::size_t ivBytes) {
    const std::string algorithm = toStdString(settings.algorithm);
    if (!accepted(algorithm)) refuseAlgorithm();
    const std::string name = normalised(algorithm);
    const bool hmac = contains(name, "HMAC");
    // Only -1 selects a default; 0 and other negative counts are passed on unchanged.
    const std::int64_t iterations =
        settings.iterations != -1 ? settings.iterations : (hmac ? 10000 : 10);
    const Bytes salt = saltBytes(settings.saltText);
    // Key and IV come from one stream, so a different key length also changes the IV: 32 + 16
    // derives 48 bytes and the IV starts at offset 32.
    const std::size_t total = keyBytes + ivBytes;
    Bytes derived = hmac ? pbkdf2(name, password, salt, iterations, total)
                         : digestOf(name, password, salt, iterations, total);
    const auto split = derived.begin() + static_cast<std::ptrdiff_t>(keyBytes);
    DerivedKey result{Bytes(derived.begin(), split), Bytes(split, derived.end())};
    // Both parts have been copied out by now; wiping any earlier would destroy them.
    wipe(derived);
    return result;
}

}  // namespace tessarn::crypto
