// The one component behind TipcAES, TipcTwofish, TipcBlowfish and TipcCAST:
// properties, settings and the pipeline from input to output. Crypto++ supplies
// only the raw block transformations; the modes and paddings (blockmode.h) and
// the key-password derivation (keypassword.h) are ours, because the cipher
// text format (and with it every message already exchanged) depends on their
// exact rules.
#include "crypto/cipher.h"

#include "i18n/translate.h"

#include "crypto/blockmode.h"

#include "crypto/hex.h"
#include "crypto/keypassword.h"
#include "crypto/operation.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/cast.h>
#include <cryptopp/twofish.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace tessarn::crypto {

struct TipcCipher::Spec {
    std::size_t blockBytes;
    std::int32_t defaultKeyBits;
    bool (*keyBitsValid)(std::int32_t bits);
    std::unique_ptr<CryptoPP::BlockCipher> (*makeEncryption)();
    std::unique_ptr<CryptoPP::BlockCipher> (*makeDecryption)();
    FillerGenerator* filler;
};

namespace {

constexpr std::size_t kChunkBytes = 262144;

std::uint32_t tickCount() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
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

FillerGenerator g_aesFiller, g_twofishFiller, g_blowfishFiller, g_castFiller;
bool g_aesZeroMemory = false, g_twofishZeroMemory = false, g_blowfishZeroMemory = false,
     g_castZeroMemory = false;

constexpr i18n::Text kInvalidKeySize =
    TESSARN_TEXT("crypto", "Specified key is not a valid size for this algorithm.");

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

// Mode and padding are fixed when an operation starts, so a property changed
// between EncryptBlock calls cannot mix two modes. The scratch buffers are
// reused by every part of the operation.
struct CipherOperation {
    BlockModeEngine engine;
    Bytes hexCarry;  // parts with UseHex: an odd hex character for the next part
    Bytes head;      // output of the keying (an IV in front), not yet given out
    Bytes raw, decoded;
};

// The Config settings of an instance and its operation in progress.
class TipcCipher::Impl {
public:
    explicit Impl(const Spec& s) : spec(s), keySizeBits(s.defaultKeyBits) {}

    const Spec& spec;
    FillerGenerator* filler = spec.filler;
    Bytes keyPasswordAlgorithm = crypto::toBytes("MD5");
    Bytes keyPasswordSalt;
    std::int32_t digestPasswordIterations = -1;
    std::int32_t keySizeBits;
    bool includeIV = false;
    // Stored and reported only: they belong to modes and ciphers not offered here.
    Bytes additionalAuthData, authTag;
    std::int32_t authTagLength = 128, initialCounter = 0, ivLength = 12, teaRounds = 64;
    bool includeAuthTag = false, chachaAEAD = false, xteaAlgorithm = false;

    std::unique_ptr<Operation> op;  // the instance's own
};

TipcCipher::TipcCipher(std::string className, bool& zeroMemoryFlag, const Spec& spec)
    : TipcComponent(std::move(className), zeroMemoryFlag), m_impl(std::make_unique<Impl>(spec)) {
    Impl& s = *m_impl;
    addTextSetting("KeyPasswordAlgorithm", s.keyPasswordAlgorithm);
    addTextSetting("KeyPasswordSalt", s.keyPasswordSalt);
    addIntegerSetting("DigestPasswordIterations", s.digestPasswordIterations);
    addSetting({"KeySize", SettingKind::Integer, [&s] { return std::to_string(s.keySizeBits); },
                [this, &s](const std::string& v) {
                    bool ok = false;
                    const auto bits = parseInteger(v, ok);
                    if (!ok)
                        fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
                    if (!s.spec.keyBitsValid(bits))
                        fail(cipher_code::kInvalidKeySize,
                             i18n::tr("crypto", "Key size is not valid for this algorithm."));
                    s.keySizeBits = bits;
                }});
    // The block length is a property of the cipher; the setting reports it and
    // accepts only its own value.
    addSetting({"BlockSize", SettingKind::Integer,
                [this] { return std::to_string(blockBytes() * 8); },
                [this](const std::string& v) {
                    bool ok = false;
                    const auto bits = parseInteger(v, ok);
                    if (!ok || bits != static_cast<std::int32_t>(blockBytes() * 8))
                        fail(kInvalidSettingValue,
                             i18n::tr("crypto", "Block size is not valid for this algorithm."));
                }});
    addBooleanSetting("IncludeIV", s.includeIV);
    addSetting({"CipherMode", SettingKind::Integer, [this] { return std::to_string(m_cipherMode); },
                [this](const std::string& v) {
                    bool ok = false;
                    const auto mode = parseInteger(v, ok);
                    if (!ok)
                        fail(kInvalidSettingValue, i18n::tr("crypto", "Invalid config value."));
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

std::size_t TipcCipher::blockBytes() const noexcept {
    return m_impl->spec.blockBytes;
}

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

// Every failure ends the operation; one of the engine or the derivation is
// recorded as LastError like the component's own.
template <class Step>
void TipcCipher::guarded(std::unique_ptr<Operation>& op, Step step) {
    try {
        step();
    } catch (const EIPCCore& e) {
        op.reset();
        fail(e.Code, e.description());
    } catch (const std::bad_alloc&) {
        op.reset();
        fail(kOutOfMemory, i18n::tr("crypto", "Out of memory."));
    } catch (...) {
        op.reset();
        throw;
    }
}

void TipcCipher::start(Direction direction) {
    m_impl->op.reset();
    m_impl->op = std::make_unique<Operation>(Operation{
        BlockModeEngine(direction, m_cipherMode, m_paddingMode, blockBytes()), {}, {}, {}, {}});
}

void TipcCipher::Encrypt() {
    run(Direction::Encrypting);
}
void TipcCipher::Decrypt() {
    run(Direction::Decrypting);
}

void TipcCipher::run(Direction direction) {
    m_impl->op.reset();
    // The storage goes back (the allocator wipes it), not only the contents:
    // a large cipher text's buffer is not kept for the next operation.
    Bytes().swap(m_output);
    guarded(m_impl->op, [&] {
        start(direction);
        // OutputMessage gets its final size at once: growing it step by step
        // would copy a large cipher text several times and, for a moment, hold
        // it twice.
        const bool encrypting = direction == Direction::Encrypting;
        m_output.reserve(m_impl->op->engine.outputBound(m_input.size(), !encrypting && m_useHex,
                                                        encrypting && m_useHex, m_impl->includeIV));
        pass(*m_impl->op, m_input.data(), m_input.size(), true, m_output);
        m_impl->op.reset();
    });
}

Bytes TipcCipher::runPart(Direction direction, const Bytes& part, bool isFinal) {
    Bytes out;
    guarded(m_impl->op, [&] {
        if (!m_impl->op || m_impl->op->engine.direction() != direction) start(direction);
        pass(*m_impl->op, part.data(), part.size(), isFinal, out);
        if (isFinal) m_impl->op.reset();
    });
    return out;
}

// The one pipeline of Encrypt, Decrypt and the parts methods. The input goes
// through the operation in chunks, hex-decoded first when decrypting with
// UseHex; what the operation lets out is appended to `out`, hex-encoded when
// encrypting with UseHex, raw bytes straight and hex through one buffer that
// every chunk reuses. The final part ends the operation.
void TipcCipher::pass(Operation& o, const std::uint8_t* data, std::size_t size, bool isFinal,
                      Bytes& out) {
    const bool hexIn = !o.engine.encrypting() && m_useHex;
    const bool hexOut = o.engine.encrypting() && m_useHex;
    Bytes& raw = o.raw;
    Bytes& decoded = o.decoded;
    Bytes& sink = hexOut ? raw : out;
    raw.clear();
    if (!o.head.empty()) {
        appendBytes(sink, o.head.data(), o.head.size());
        wipe(o.head);
    }
    auto emit = [&] {
        if (!hexOut || raw.empty()) return;
        hexEncodeAppend(raw.data(), raw.size(), out);
        raw.clear();
    };
    // A message of many megabytes takes seconds: a cancel request is heard
    // between chunks.
    const OperationObserver* observer = currentObserver();
    auto consume = [&](const std::uint8_t* chunk, std::size_t n) {
        checkCancelled(observer);
        if (hexIn) {
            decoded.clear();
            hexDecodeAppend(chunk, n, decoded);
            feed(o, decoded.data(), decoded.size(), sink);
        } else {
            feed(o, chunk, n, sink);
        }
        emit();
    };
    if (hexIn) {
        // A hex pair split between two parts is joined again; a lone last
        // character of the final part decodes on its own.
        if (!o.hexCarry.empty() && size > 0) {
            o.hexCarry.push_back(*data++);
            --size;
        }
        if (o.hexCarry.size() == 2 || (isFinal && !o.hexCarry.empty())) {
            consume(o.hexCarry.data(), o.hexCarry.size());
            o.hexCarry.clear();
        }
        if (!isFinal && size % 2 != 0) o.hexCarry.push_back(data[--size]);
    }
    for (std::size_t at = 0; at < size; at += kChunkBytes)
        consume(data + at, std::min(kChunkBytes, size - at));
    emit();
    if (!isFinal) return;
    finish(o, sink);
    emit();
}

void TipcCipher::feed(Operation& o, const std::uint8_t* data, std::size_t size, Bytes& out) {
    if (size == 0) return;
    BlockModeEngine& engine = o.engine;
    if (!engine.keyed()) keyOperation(engine, out);
    engine.feed(data, size, out);
    Bytes iv = engine.takeIvRead();
    if (!iv.empty()) m_iv = std::move(iv);
}

void TipcCipher::finish(Operation& o, Bytes& out) {
    BlockModeEngine& engine = o.engine;
    if (engine.encrypting() && !engine.keyed()) keyOperation(engine, out);
    engine.finish(*m_impl->filler, out);
}

bool TipcCipher::keyAccepted(std::size_t keyBytes) const {
    const Impl& s = *m_impl;
    return keyBytes <= 1024 && s.spec.keyBitsValid(static_cast<std::int32_t>(keyBytes * 8)) &&
           static_cast<std::int32_t>(keyBytes * 8) == s.keySizeBits;
}

// Runs before the first input byte is processed (or at the final step of an
// empty Encrypt): key and IV as the properties and settings give them.
void TipcCipher::keyOperation(BlockModeEngine& engine, Bytes& out) {
    const Impl& s = *m_impl;
    if (!m_keyPassword.empty()) deriveKey();
    if (m_key.empty()) fail(cipher_code::kNoKey, i18n::tr("crypto", "No Key specified."));
    if (!keyAccepted(m_key.size())) fail(cipher_code::kInvalidKeySize, i18n::tr(kInvalidKeySize));
    const bool decrypting = !engine.encrypting();
    if (engine.usesIv()) {
        if (decrypting && s.includeIV) {
            engine.takeIvFromInput();
        } else {
            if (m_iv.empty()) {
                if (decrypting)
                    fail(cipher_code::kNoIv, i18n::tr("crypto", "IV must be specified."));
                drawIv();
            }
            if (m_iv.size() != blockBytes())
                fail(cipher_code::kInvalidIvSize,
                     i18n::tr("crypto", "Specified IV is not a valid size for this algorithm."));
            engine.setIv(m_iv);
        }
    }
    try {
        engine.setKey(m_key, s.spec.makeEncryption, s.spec.makeDecryption);
    } catch (const CryptoPP::InvalidKeyLength&) {
        fail(cipher_code::kInvalidKeySize, i18n::tr(kInvalidKeySize));
    }
    if (!decrypting && s.includeIV && engine.usesIv()) appendBytes(out, m_iv.data(), m_iv.size());
}

void TipcCipher::deriveKey() {
    const Impl& s = *m_impl;
    DerivedKey derived = deriveFromKeyPassword(
        {s.keyPasswordAlgorithm, s.keyPasswordSalt, s.digestPasswordIterations}, m_keyPassword,
        static_cast<std::size_t>(s.keySizeBits) / 8, blockBytes());
    m_key = std::move(derived.key);
    m_iv = std::move(derived.iv);
}

void TipcCipher::drawIv() {
    FillerGenerator& g = *m_impl->filler;
    ++g.ivCounter;
    g.state = tickCount() + g.ivCounter;
    Bytes iv(blockBytes());
    for (auto& b : iv) b = g.next();
    m_iv = std::move(iv);
}

void TipcCipher::useFiller(FillerGenerator& filler) noexcept {
    m_impl->filler = &filler;
}

TipcCipher::Stream::Stream(TipcCipher& owner, CipherDirection direction) : m_owner(&owner) {
    owner.m_impl->op.reset();
    wipe(owner.m_input);
    Bytes().swap(owner.m_input);
    Bytes().swap(owner.m_output);
    owner.guarded(m_op, [&] {
        m_op = std::make_unique<Operation>(Operation{
            BlockModeEngine(direction, owner.m_cipherMode, owner.m_paddingMode, owner.blockBytes()),
            {},
            {},
            {},
            {}});
        owner.keyOperation(m_op->engine, m_op->head);
    });
}

TipcCipher::Stream::Stream(Stream&&) noexcept = default;
TipcCipher::Stream& TipcCipher::Stream::operator=(Stream&&) noexcept = default;
TipcCipher::Stream::~Stream() = default;

void TipcCipher::Stream::put(const std::uint8_t* data, std::size_t size, Bytes& out) {
    if (!m_op)
        m_owner->fail(cipher_code::kInvalidSetting, i18n::tr("crypto", "The stream has ended."));
    m_owner->guarded(m_op, [&] { m_owner->pass(*m_op, data, size, false, out); });
}

void TipcCipher::Stream::end(Bytes& out) {
    if (!m_op)
        m_owner->fail(cipher_code::kInvalidSetting, i18n::tr("crypto", "The stream has ended."));
    m_owner->guarded(m_op, [&] {
        m_owner->pass(*m_op, nullptr, 0, true, out);
        m_op.reset();
    });
}

TipcCipher::Stream TipcCipher::openStream(CipherDirection direction) {
    return Stream(*this, direction);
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
    for (Bytes* b : {&m_input, &m_output, &m_keyPassword, &m_key, &m_iv, &s.keyPasswordSalt})
        wipe(*b);
    m_cipherMode = cmCBC;
    m_paddingMode = pmPKCS7;
    m_useHex = false;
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
