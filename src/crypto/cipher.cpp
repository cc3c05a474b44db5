// The one implementation behind TipcAES, TipcTwofish, TipcBlowfish and TipcCAST.
// Crypto++ supplies only the raw block transformations; the modes, the
// paddings, the chunked processing and the key-password derivation are ours,
// because the cipher text format (and with it every message already exchanged)
// depends on their exact rules.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include "crypto/cipher.h"

#include "crypto/hex.h"
#include "crypto/operation.h"
#include "crypto/pbkdf2core.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/md2.h>
#include <cryptopp/md5.h>
#include <cryptopp/sha.h>
#include <cryptopp/twofish.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace tessarn::crypto {

namespace detail {

// Filler of ISO 10126 padding and of an IV drawn for an empty IV property: a
// 32-bit linear congruential generator, one per cipher class, shared by all its
// instances. Its bytes are predictable, which is harmless for padding: Decrypt
// ignores them and they only have to fill the block. A drawn IV is equally
// predictable; the system always derives its IV from the key password instead.
struct FillerGenerator {
    std::uint32_t state = 0;
    std::uint32_t ivCounter = 0;
    std::uint8_t next() noexcept {
        state = state * 214013u + 2531011u;
        return static_cast<std::uint8_t>(state & 0xFF);
    }
};

}  // namespace detail

struct TipcCipher::Spec {
    std::size_t blockBytes;
    std::int32_t defaultKeyBits;
    bool (*keyBitsValid)(std::int32_t bits);
    std::unique_ptr<CryptoPP::BlockCipher> (*makeEncryption)();
    std::unique_ptr<CryptoPP::BlockCipher> (*makeDecryption)();
    detail::FillerGenerator* filler;
};

namespace {

constexpr std::size_t kChunkBytes = 262144;

void wipe(Bytes& b) noexcept {
    if (!b.empty()) CryptoPP::SecureWipeBuffer(b.data(), b.size());
    b.clear();
}

// Gives the storage back (the allocator wipes it), not only the contents: a
// cipher text's buffer is not kept for the next, perhaps small, operation.
void release(Bytes& b) noexcept {
    Bytes().swap(b);
}

void append(Bytes& to, const std::uint8_t* data, std::size_t size) {
    appendBytes(to, data, size);
}
void append(Bytes& to, const Bytes& from) {
    append(to, from.data(), from.size());
}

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

std::uint32_t tickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
}

std::filesystem::path pathOf(const Text& text) {
    return std::filesystem::path(utf16ToUtf8(text));
}

// H applied `iterations` times to the previous block (none for the first), the
// password and the salt, blocks joined until `size` bytes are there: the
// construction of OpenSSL's EVP_BytesToKey. Fewer than one iteration counts as
// one, as there, since the first application is what makes a block.
Bytes digestConstruction(CryptoPP::HashTransformation& h, const Bytes& password, const Bytes& salt,
                         std::int64_t iterations, std::size_t size) {
    const OperationObserver* observer = currentObserver();
    Bytes out;
    out.reserve(size + h.DigestSize());
    Bytes d(h.DigestSize());
    bool first = true;
    while (out.size() < size) {
        if (!first) h.Update(d.data(), d.size());
        h.Update(password.data(), password.size());
        h.Update(salt.data(), salt.size());
        h.Final(d.data());
        for (std::int64_t i = 1; i < iterations; ++i) {
            h.CalculateDigest(d.data(), d.data(), d.size());
            if ((i & 0xFFF) == 0) checkCancelled(observer);
        }
        append(out, d);
        first = false;
    }
    out.resize(size);
    return out;
}

template <class Cipher>
std::unique_ptr<CryptoPP::BlockCipher> make() {
    return std::make_unique<Cipher>();
}

// Key lengths of the standards: AES (FIPS 197) and Twofish 128, 192 or 256 bits,
// Blowfish 32 to 448 bits, CAST-128 (RFC 2144) 40 to 128 bits, in whole bytes.
bool aesKeyBits(std::int32_t bits) {
    return bits == 128 || bits == 192 || bits == 256;
}
bool blowfishKeyBits(std::int32_t bits) {
    return bits % 8 == 0 && bits >= 32 && bits <= 448;
}
bool castKeyBits(std::int32_t bits) {
    return bits % 8 == 0 && bits >= 40 && bits <= 128;
}

detail::FillerGenerator g_aesFiller, g_twofishFiller, g_blowfishFiller, g_castFiller;
bool g_aesZeroMemory = false, g_twofishZeroMemory = false, g_blowfishZeroMemory = false,
     g_castZeroMemory = false;

const char* const kLengthNotWhole = "Length must be a multiple of InputBlockSize.";
const char* const kInputEmpty = "Input cannot be empty.";

}  // namespace

const TipcCipher::Spec TipcAES::s_spec{.blockBytes = 16,
                                       .defaultKeyBits = 256,
                                       .keyBitsValid = aesKeyBits,
                                       .makeEncryption = make<CryptoPP::AES::Encryption>,
                                       .makeDecryption = make<CryptoPP::AES::Decryption>,
                                       .filler = &g_aesFiller};
const TipcCipher::Spec TipcTwofish::s_spec{.blockBytes = 16,
                                           .defaultKeyBits = 256,
                                           .keyBitsValid = aesKeyBits,
                                           .makeEncryption = make<CryptoPP::Twofish::Encryption>,
                                           .makeDecryption = make<CryptoPP::Twofish::Decryption>,
                                           .filler = &g_twofishFiller};
const TipcCipher::Spec TipcBlowfish::s_spec{.blockBytes = 8,
                                            .defaultKeyBits = 128,
                                            .keyBitsValid = blowfishKeyBits,
                                            .makeEncryption = make<CryptoPP::Blowfish::Encryption>,
                                            .makeDecryption = make<CryptoPP::Blowfish::Decryption>,
                                            .filler = &g_blowfishFiller};
const TipcCipher::Spec TipcCAST::s_spec{.blockBytes = 8,
                                        .defaultKeyBits = 128,
                                        .keyBitsValid = castKeyBits,
                                        .makeEncryption = make<CryptoPP::CAST128::Encryption>,
                                        .makeDecryption = make<CryptoPP::CAST128::Decryption>,
                                        .filler = &g_castFiller};

class TipcCipher::Impl {
public:
    explicit Impl(const Spec& spec) : spec(spec), keySizeBits(spec.defaultKeyBits) {}

    // Config settings.
    const Spec& spec;
    Bytes keyPasswordAlgorithm = crypto::toBytes("MD5");
    Bytes keyPasswordSalt;
    std::int32_t digestPasswordIterations = -1;
    std::int32_t keySizeBits;
    bool includeIV = false;
    // Stored and reported only: they belong to modes and ciphers not offered here.
    Bytes additionalAuthData, authTag;
    std::int32_t authTagLength = 128, initialCounter = 0, ivLength = 12, teaRounds = 64;
    bool includeAuthTag = false, chachaAEAD = false, xteaAlgorithm = false;

    // The operation in progress. Mode and padding are fixed when it starts, so a
    // property changed between EncryptBlock calls cannot mix two modes.
    struct Operation {
        Operation(Direction d, int m, int p) : direction(d), mode(m), padding(p) {}
        Direction direction;
        int mode;
        int padding;
        bool initialised = false;
        std::unique_ptr<CryptoPP::BlockCipher> forward;   // encryption direction
        std::unique_ptr<CryptoPP::BlockCipher> backward;  // decryption direction (ECB, CBC)
        Bytes chain;                                      // feedback register of CBC, OFB and CFB
        Bytes pending;                                    // input not yet processed
        Bytes ivFromInput;  // IncludeIV on Decrypt: the IV as far as read
        bool awaitingIv = false;
        std::uint64_t bytesRead = 0;  // Decrypt: cipher bytes seen, IV included
        Bytes hexCarry;               // DecryptBlock: an odd hex character for the next part
    };
    std::optional<Operation> op;

    void start(TipcCipher& c, Direction direction) {
        op.reset();
        if (c.m_cipherMode < cmCBC || c.m_cipherMode > cm8CFB) c.fail(101, "Invalid CipherMode.");
        // CTS, GCM and the 8-bit feedback modes are not built; refusing them is
        // better than producing something that only resembles them.
        if (c.m_cipherMode != cmCBC && c.m_cipherMode != cmECB && c.m_cipherMode != cmOFB &&
            c.m_cipherMode != cmCFB)
            c.fail(101, "CipherMode not supported.");
        if (c.m_paddingMode < pmPKCS7 || c.m_paddingMode > pmISO10126)
            c.fail(101, "Invalid PaddingMode.");
        op.emplace(direction, c.m_cipherMode, c.m_paddingMode);
    }

    // The most bytes that an operation started by start() outputs for an
    // input of `size` bytes (hex characters when hexIn).
    std::size_t outputBound(std::size_t size, bool hexIn, bool hexOut) const {
        const Operation& o = *op;
        const std::size_t b = spec.blockBytes;
        if (o.direction == Direction::Decrypting) return hexIn ? size / 2 + size % 2 : size;
        const std::size_t iv = includeIV && o.mode != cmECB ? b : 0;
        const std::size_t padded = o.padding == pmNone ? size : size + b - size % b;
        return (iv + padded) * (hexOut ? 2 : 1);
    }

    bool keyAccepted(std::size_t keyBytes) const {
        return keyBytes <= 1024 && spec.keyBitsValid(static_cast<std::int32_t>(keyBytes * 8)) &&
               static_cast<std::int32_t>(keyBytes * 8) == keySizeBits;
    }

    Bytes saltBytes() const {
        const Bytes& t = keyPasswordSalt;
        if (t.size() >= 2 && isAsciiAlnum(t[0]) && isAsciiAlnum(t[1])) return hexDecode(t);
        return {};
    }

    void derive(TipcCipher& c) {
        const std::string algorithm = toStdString(keyPasswordAlgorithm);
        const std::string lower = asciiLower(algorithm);
        bool accepted = lower == "sha1" || lower == "md5" || lower == "md2";
        if (!accepted && lower.starts_with("hmac"))
            for (const char* d :
                 {"ripemd160", "sha1", "md5", "sha224", "sha256", "sha384", "sha512"})
                accepted = accepted || contains(lower, d);
        if (!accepted) c.fail(101, "Invalid KeyPasswordAlgorithm.");

        std::string name;
        for (char ch : algorithm) {
            if (ch == '-' || ch == '_') continue;
            name.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
        }
        const bool hmac = contains(name, "HMAC");
        const std::int64_t iterations =
            digestPasswordIterations != -1 ? digestPasswordIterations : (hmac ? 10000 : 10);
        const Bytes salt = saltBytes();
        const std::size_t keyBytes = static_cast<std::size_t>(keySizeBits) / 8;
        const std::size_t total = keyBytes + spec.blockBytes;

        Bytes derived;
        if (hmac) {
            struct Named {
                const char* name;
                Digest digest;
            };
            static constexpr Named kOrder[] = {
                {"SHA1", Digest::SHA1},       {"SHA224", Digest::SHA224},
                {"SHA256", Digest::SHA256},   {"SHA384", Digest::SHA384},
                {"SHA512", Digest::SHA512},   {"MD5", Digest::MD5},
                {"RIPEMD", Digest::RIPEMD160}};
            const auto found = std::find_if(std::begin(kOrder), std::end(kOrder),
                                            [&](const Named& n) { return contains(name, n.name); });
            // Unreachable after the acceptance check, which admits only these names.
            if (found == std::end(kOrder)) c.fail(101, "Invalid KeyPasswordAlgorithm.");
            if (total > 29 * digestSize(found->digest)) c.fail(kOutOfMemory, "Out of memory.");
            derived = pbkdf2Hmac(found->digest, c.m_keyPassword, salt, iterations, total);
        } else if (name == "SHA1") {
            CryptoPP::SHA1 h;
            derived = digestConstruction(h, c.m_keyPassword, salt, iterations, total);
        } else if (name == "MD5") {
            CryptoPP::Weak::MD5 h;
            derived = digestConstruction(h, c.m_keyPassword, salt, iterations, total);
        } else {
            CryptoPP::Weak::MD2 h;
            derived = digestConstruction(h, c.m_keyPassword, salt, iterations, total);
        }
        c.m_key.assign(derived.begin(), derived.begin() + static_cast<std::ptrdiff_t>(keyBytes));
        c.m_iv.assign(derived.begin() + static_cast<std::ptrdiff_t>(keyBytes), derived.end());
    }

    void drawIv(TipcCipher& c) {
        detail::FillerGenerator& g = *spec.filler;
        ++g.ivCounter;
        g.state = tickCount() + g.ivCounter;
        Bytes iv(spec.blockBytes);
        for (auto& b : iv) b = g.next();
        c.m_iv = std::move(iv);
    }

    void initialise(TipcCipher& c, Bytes& out) {
        Operation& o = *op;
        if (!c.m_keyPassword.empty()) derive(c);
        if (c.m_key.empty()) c.fail(102, "No Key specified.");
        if (!keyAccepted(c.m_key.size()))
            c.fail(108, "Specified key is not a valid size for this algorithm.");
        const bool usesIv = o.mode != cmECB;
        if (usesIv) {
            if (o.direction == Direction::Decrypting && includeIV) {
                o.awaitingIv = true;
            } else {
                if (c.m_iv.empty()) {
                    if (o.direction == Direction::Decrypting) c.fail(103, "IV must be specified.");
                    drawIv(c);
                }
                if (c.m_iv.size() != spec.blockBytes)
                    c.fail(123, "Specified IV is not a valid size for this algorithm.");
                o.chain = c.m_iv;
            }
        }
        try {
            o.forward = spec.makeEncryption();
            o.forward->SetKey(c.m_key.data(), c.m_key.size());
            if (o.direction == Direction::Decrypting && (o.mode == cmECB || o.mode == cmCBC)) {
                o.backward = spec.makeDecryption();
                o.backward->SetKey(c.m_key.data(), c.m_key.size());
            }
        } catch (const CryptoPP::InvalidKeyLength&) {
            c.fail(108, "Specified key is not a valid size for this algorithm.");
        }
        o.initialised = true;
        if (o.direction == Direction::Encrypting && includeIV && usesIv) append(out, c.m_iv);
    }

    // Appends `blocks` whole blocks of `in`, processed in the operation's mode
    // (NIST SP 800-38A), to `out`.
    void process(const std::uint8_t* in, std::size_t blocks, Bytes& out) {
        if (blocks == 0) return;
        Operation& o = *op;
        const std::size_t b = spec.blockBytes;
        const std::size_t at = out.size();
        out.resize(at + blocks * b);
        std::uint8_t* dst = out.data() + at;
        const bool encrypting = o.direction == Direction::Encrypting;
        if (o.mode == cmCBC && !encrypting) {
            // Every plain block is D(C[i]) xor C[i-1] with all C known, so the
            // blocks after the first go through the cipher in one call, which
            // lets it work on several at a time.
            o.backward->ProcessAndXorBlock(in, o.chain.data(), dst);
            if (blocks > 1)
                o.backward->AdvancedProcessBlocks(in + b, in, dst + b, (blocks - 1) * b,
                                                  CryptoPP::BlockTransformation::BT_AllowParallel);
            std::copy(in + (blocks - 1) * b, in + blocks * b, o.chain.begin());
            return;
        }
        if (o.mode == cmCBC) {
            // C[i] = E(P[i] xor C[i-1]): the cipher xors each input block with
            // the output block it has just written, all in one call.
            o.forward->AdvancedProcessBlocks(in, o.chain.data(), dst, b,
                                             CryptoPP::BlockTransformation::BT_XorInput);
            if (blocks > 1)
                o.forward->AdvancedProcessBlocks(in + b, dst, dst + b, (blocks - 1) * b,
                                                 CryptoPP::BlockTransformation::BT_XorInput);
            std::copy(dst + (blocks - 1) * b, dst + blocks * b, o.chain.begin());
            return;
        }
        std::uint8_t tmp[16];
        for (std::size_t i = 0; i < blocks; ++i, in += b, dst += b) {
            switch (o.mode) {
                case cmECB:
                    (encrypting ? o.forward : o.backward)->ProcessBlock(in, dst);
                    break;
                case cmCBC:  // both directions are done above
                    break;
                case cmOFB:
                    o.forward->ProcessBlock(o.chain.data());
                    for (std::size_t j = 0; j < b; ++j) dst[j] = in[j] ^ o.chain[j];
                    break;
                case cmCFB:
                    o.forward->ProcessBlock(o.chain.data(), tmp);
                    for (std::size_t j = 0; j < b; ++j) dst[j] = in[j] ^ tmp[j];
                    std::copy(encrypting ? dst : in, (encrypting ? dst : in) + b, o.chain.begin());
                    break;
            }
        }
        CryptoPP::SecureWipeBuffer(tmp, sizeof tmp);
    }

    // Takes one chunk of input (cipher bytes when decrypting) and appends what
    // it lets out to `out`. The last whole block always stays pending: only
    // the final step knows whether it carries the padding. Blocks are
    // processed where they lie; only the few bytes around a chunk border are
    // copied.
    void feed(TipcCipher& c, const std::uint8_t* data, std::size_t size, Bytes& out) {
        if (size == 0) return;
        Operation& o = *op;
        if (!o.initialised) initialise(c, out);
        const std::size_t b = spec.blockBytes;
        if (o.direction == Direction::Decrypting) {
            o.bytesRead += size;
            if (o.awaitingIv) {
                const std::size_t take = std::min(size, b - o.ivFromInput.size());
                append(o.ivFromInput, data, take);
                data += take;
                size -= take;
                if (o.ivFromInput.size() == b) {
                    c.m_iv = o.ivFromInput;
                    o.chain = c.m_iv;
                    o.awaitingIv = false;
                }
            }
        }
        const std::size_t whole = (o.pending.size() + size) / b;
        if (whole <= 1) {
            append(o.pending, data, size);
            return;
        }
        std::size_t due = (whole - 1) * b;  // bytes of pending + data that go out now
        if (!o.pending.empty()) {
            // The pending bytes, completed from the data to whole blocks.
            const std::size_t pendingBlocks = (o.pending.size() + b - 1) / b * b;
            const std::size_t head = std::min(due, pendingBlocks);
            const std::size_t take = head > o.pending.size() ? head - o.pending.size() : 0;
            append(o.pending, data, take);
            data += take;
            size -= take;
            process(o.pending.data(), head / b, out);
            o.pending.erase(o.pending.begin(),
                            o.pending.begin() + static_cast<std::ptrdiff_t>(head));
            due -= head;
        }
        process(data, due / b, out);
        append(o.pending, data + due, size - due);
    }

    Bytes finish(TipcCipher& c) {
        Operation& o = *op;
        const std::size_t b = spec.blockBytes;
        Bytes out;
        if (o.direction == Direction::Encrypting) {
            if (!o.initialised) initialise(c, out);
            const std::size_t r = o.pending.size();
            const std::size_t p = b - r % b;
            const auto count = static_cast<std::uint8_t>(p);
            switch (o.padding) {
                case pmNone:
                    if (r % b != 0)
                        c.fail(2003,
                               "Length is not a multiple of InputBlockSize and Padding is set to "
                               "None.");
                    break;
                case pmPKCS7:
                    o.pending.insert(o.pending.end(), p, count);
                    break;
                case pmZeros:
                    o.pending.insert(o.pending.end(), p, 0);
                    break;
                case pmANSIX923:
                    o.pending.insert(o.pending.end(), p - 1, 0);
                    o.pending.push_back(count);
                    break;
                case pmISO10126:
                    for (std::size_t i = 1; i < p; ++i) o.pending.push_back(spec.filler->next());
                    o.pending.push_back(count);
                    break;
            }
            process(o.pending.data(), o.pending.size() / b, out);
            wipe(o.pending);
            return out;
        }

        if (o.bytesRead == 0) c.fail(112, kInputEmpty);
        if (o.awaitingIv) c.fail(2003, kLengthNotWhole);
        if (o.pending.empty()) c.fail(112, kInputEmpty);
        if (o.pending.size() % b != 0) c.fail(2003, kLengthNotWhole);
        process(o.pending.data(), o.pending.size() / b, out);
        wipe(o.pending);
        std::size_t keep = out.size();
        if (o.padding == pmZeros) {
            const std::size_t lastBlock = out.size() - b;
            while (keep > lastBlock && out[keep - 1] == 0) --keep;
        } else if (o.padding != pmNone) {
            // Only the count is checked: the bytes in front of it are filler
            // (ISO 10126) or are trusted as they stand.
            const std::size_t n = out.back();
            if (n > b)
                c.fail(2004,
                       "Invalid padding. This may be an indication that the key is incorrect.");
            keep -= n;
        }
        out.resize(keep);
        return out;
    }
};

TipcCipher::TipcCipher(std::string className, bool& zeroMemoryFlag, const Spec& spec)
    : TipcComponent(std::move(className), zeroMemoryFlag),
      m_spec(spec),
      m_blockBytes(spec.blockBytes),
      m_impl(std::make_unique<Impl>(spec)) {
    Impl& s = *m_impl;
    addTextSetting("KeyPasswordAlgorithm", s.keyPasswordAlgorithm);
    addTextSetting("KeyPasswordSalt", s.keyPasswordSalt);
    addIntegerSetting("DigestPasswordIterations", s.digestPasswordIterations);
    addSetting({"KeySize", SettingKind::Integer, [&s] { return std::to_string(s.keySizeBits); },
                [this, &s](const std::string& v) {
                    bool ok = false;
                    const auto bits = parseInteger(v, ok);
                    if (!ok) fail(kInvalidSettingValue, "Invalid config value.");
                    if (!s.spec.keyBitsValid(bits))
                        fail(108, "Key size is not valid for this algorithm.");
                    s.keySizeBits = bits;
                }});
    // The block length is a property of the cipher; the setting reports it and
    // accepts only its own value.
    addSetting({"BlockSize", SettingKind::Integer,
                [this] { return std::to_string(m_blockBytes * 8); },
                [this](const std::string& v) {
                    bool ok = false;
                    const auto bits = parseInteger(v, ok);
                    if (!ok || bits != static_cast<std::int32_t>(m_blockBytes * 8))
                        fail(kInvalidSettingValue, "Block size is not valid for this algorithm.");
                }});
    addBooleanSetting("IncludeIV", s.includeIV);
    addSetting({"CipherMode", SettingKind::Integer, [this] { return std::to_string(m_cipherMode); },
                [this](const std::string& v) {
                    bool ok = false;
                    const auto mode = parseInteger(v, ok);
                    if (!ok) fail(kInvalidSettingValue, "Invalid config value.");
                    m_cipherMode = mode;
                }});
    addTextSetting("AdditionalAuthData", s.additionalAuthData);
    addTextSetting("AuthTag", s.authTag);
    addIntegerSetting("AuthTagLength", s.authTagLength);
    addBooleanSetting("includeAuthTag", s.includeAuthTag);
    addIntegerSetting("InitialCounter", s.initialCounter);
    addIntegerSetting("IVLength", s.ivLength);
    addBooleanSetting("chachaAEAD", s.chachaAEAD);
    addIntegerSetting("TeaRounds", s.teaRounds);
    addBooleanSetting("XTEAAlgorithm", s.xteaAlgorithm);
}

TipcCipher::~TipcCipher() = default;

void TipcCipher::setInputMessage(const Text& text) {
    m_impl->op.reset();
    m_input = toBytes(text);
}

void TipcCipher::setInputMessageBytes(Bytes bytes) {
    m_impl->op.reset();
    m_input = std::move(bytes);
}

void TipcCipher::setKeyPassword(const Text& text) {
    m_keyPassword = toBytes(text);
}

void TipcCipher::setKey(Bytes key) {
    m_impl->op.reset();
    m_key = std::move(key);
}

void TipcCipher::setIV(Bytes iv) {
    m_impl->op.reset();
    m_iv = std::move(iv);
}

void TipcCipher::Encrypt() {
    run(Direction::Encrypting);
}
void TipcCipher::Decrypt() {
    run(Direction::Decrypting);
}

void TipcCipher::run(Direction direction) {
    Impl& impl = *m_impl;
    impl.op.reset();
    release(m_output);
    try {
        impl.start(*this, direction);

        std::ofstream file;
        const bool toFile = !m_outputFile.empty();
        if (toFile) {
            const auto path = pathOf(toText(m_outputFile));
            std::error_code ec;
            if (std::filesystem::exists(path, ec) && !m_overwrite)
                fail(111, "OutputFile already exists and Overwrite is False.");
            file.open(path, std::ios::binary | std::ios::trunc);
            if (!file) fail(kFileError, "Cannot write OutputFile.");
        }
        const bool hexOut = direction == Direction::Encrypting && m_useHex;
        const bool hexIn = direction == Direction::Decrypting && m_useHex;
        // OutputMessage gets its final size at once: growing it step by step
        // would copy a large cipher text several times and, for a moment, hold
        // it twice.
        if (!toFile && m_inputFile.empty())
            m_output.reserve(impl.outputBound(m_input.size(), hexIn, hexOut));

        // Raw bytes for OutputMessage go straight there; hex and file output
        // pass through one buffer that every chunk reuses.
        const bool direct = !toFile && !hexOut;
        Bytes scratch, decoded, hex;
        Bytes& sink = direct ? m_output : scratch;
        auto flush = [&] {
            if (direct || scratch.empty()) return;
            if (!toFile) {
                hexEncodeAppend(scratch.data(), scratch.size(), m_output);
            } else {
                if (hexOut) hexEncodeAppend(scratch.data(), scratch.size(), hex);
                const Bytes& shown = hexOut ? hex : scratch;
                file.write(reinterpret_cast<const char*>(shown.data()),
                           static_cast<std::streamsize>(shown.size()));
                if (!file) fail(kFileError, "Cannot write OutputFile.");
                hex.clear();
            }
            scratch.clear();
        };
        // A message of many megabytes takes seconds: a cancel request is
        // heard between chunks.
        const OperationObserver* observer = currentObserver();
        auto consume = [&](const std::uint8_t* data, std::size_t size) {
            checkCancelled(observer);
            if (hexIn) {
                decoded.clear();
                hexDecodeAppend(data, size, decoded);
                impl.feed(*this, decoded.data(), decoded.size(), sink);
            } else {
                impl.feed(*this, data, size, sink);
            }
            flush();
        };

        if (!m_inputFile.empty()) {
            std::ifstream in(pathOf(toText(m_inputFile)), std::ios::binary);
            if (!in) fail(kFileError, "Cannot read InputFile.");
            Bytes chunk(kChunkBytes);
            while (in) {
                in.read(reinterpret_cast<char*>(chunk.data()), kChunkBytes);
                const auto got = static_cast<std::size_t>(in.gcount());
                if (got > 0) consume(chunk.data(), got);
            }
            if (in.bad()) fail(kFileError, "Cannot read InputFile.");
        } else {
            for (std::size_t at = 0; at < m_input.size(); at += kChunkBytes)
                consume(m_input.data() + at, std::min(kChunkBytes, m_input.size() - at));
        }
        append(sink, impl.finish(*this));
        flush();
        impl.op.reset();
        if (toFile) {
            file.close();
            if (!file) fail(kFileError, "Cannot write OutputFile.");
        }
    } catch (const std::bad_alloc&) {
        impl.op.reset();
        fail(kOutOfMemory, "Out of memory.");
    } catch (...) {
        impl.op.reset();
        throw;
    }
}

Bytes TipcCipher::takeOutputMessageBytes() noexcept {
    Bytes out;
    out.swap(m_output);
    return out;
}

Bytes TipcCipher::takeInputMessageBytes() noexcept {
    m_impl->op.reset();
    Bytes in;
    in.swap(m_input);
    return in;
}

Bytes TipcCipher::runPart(Direction direction, const Bytes& part, bool isFinal) {
    Impl& impl = *m_impl;
    try {
        if (!impl.op || impl.op->direction != direction) impl.start(*this, direction);
        Bytes raw;
        auto feedAll = [&](const Bytes& input) {
            for (std::size_t at = 0; at < input.size(); at += kChunkBytes)
                impl.feed(*this, input.data() + at, std::min(kChunkBytes, input.size() - at), raw);
        };
        if (direction == Direction::Decrypting && m_useHex) {
            Bytes text = std::move(impl.op->hexCarry);
            impl.op->hexCarry.clear();
            append(text, part);
            if (!isFinal && text.size() % 2 != 0) {
                impl.op->hexCarry.push_back(text.back());
                text.pop_back();
            }
            feedAll(hexDecode(text));
        } else {
            feedAll(part);
        }
        if (isFinal) {
            append(raw, impl.finish(*this));
            impl.op.reset();
        }
        return direction == Direction::Encrypting && m_useHex ? hexEncode(raw) : raw;
    } catch (const std::bad_alloc&) {
        impl.op.reset();
        fail(kOutOfMemory, "Out of memory.");
    } catch (...) {
        impl.op.reset();
        throw;
    }
}

Bytes TipcCipher::encryptBlockBytes(const Bytes& part, bool isFinal) {
    return runPart(Direction::Encrypting, part, isFinal);
}

Bytes TipcCipher::decryptBlockBytes(const Bytes& part, bool isFinal) {
    return runPart(Direction::Decrypting, part, isFinal);
}

Text TipcCipher::EncryptBlock(const Text& part, bool isFinal) {
    return toText(encryptBlockBytes(toBytes(part), isFinal));
}

Text TipcCipher::DecryptBlock(const Text& part, bool isFinal) {
    return toText(decryptBlockBytes(toBytes(part), isFinal));
}

void TipcCipher::Reset() {
    Impl& s = *m_impl;
    s.op.reset();
    for (Bytes* b : {&m_input, &m_output, &m_keyPassword, &m_key, &m_iv, &m_inputFile,
                     &m_outputFile, &s.keyPasswordSalt})
        wipe(*b);
    m_cipherMode = cmCBC;
    m_paddingMode = pmPKCS7;
    m_useHex = false;
    m_overwrite = false;
    s.digestPasswordIterations = -1;
}

TipcAES::TipcAES() try : TipcCipher("TipcAES", g_aesZeroMemory, s_spec) {
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcAES");
}

TipcTwofish::TipcTwofish() try : TipcCipher("TipcTwofish", g_twofishZeroMemory, s_spec) {
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcTwofish");
}

TipcBlowfish::TipcBlowfish() try : TipcCipher("TipcBlowfish", g_blowfishZeroMemory, s_spec) {
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcBlowfish");
}

TipcCAST::TipcCAST() try : TipcCipher("TipcCAST", g_castZeroMemory, s_spec) {
} catch (const std::bad_alloc&) {
    throw EOutOfMemory("TipcCAST");
}

}  // namespace tessarn::crypto
