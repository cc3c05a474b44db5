#include "core/keys.h"

#include "core/convert.h"
#include "core/progress_weights.h"
#include "core/replace_all.h"
#include "crypto/codepage.h"
#include "crypto/hex.h"
#include "crypto/operation.h"

#include <algorithm>
#include <future>

namespace tessarn::core {
namespace {

Text hashOf(crypto::TipcHash& h, const Text& message) {
    h.setInputMessage(message);
    h.ComputeHash();
    return h.HashValue();
}

Text derive(crypto::TipcPBKDF& kdf, std::int32_t iterations, const Text& password, const Text& salt,
            std::int32_t bits) {
    kdf.Config(u"EncodeKey=true");
    kdf.setIterations(iterations);
    kdf.setPassword(password);
    kdf.setSalt(salt);
    kdf.setKeyLength(bits);
    kdf.CreateKey();
    return kdf.Key();
}

class CancelOnly : public crypto::OperationObserver {
public:
    explicit CancelOnly(const crypto::OperationObserver* inner) : m_inner(inner) {}
    void progress(std::uint64_t, std::uint64_t) override {}
    bool cancelRequested() const override { return m_inner && m_inner->cancelRequested(); }

private:
    const crypto::OperationObserver* m_inner;
};

struct Salts {
    Text first, second;
};

// The two salts are independent of each other. With more than one core the
// first is derived on a helper instance on another core while keyPbkdf
// derives the second, so keyPbkdf ends exactly as after the two derivations
// one after the other, and the salts are the same.
Salts deriveSalts(crypto::TipcPBKDF& kdf, std::int32_t n, const Text& p1, const Text& s1,
                  const Text& p2, const Text& s2, std::int32_t bits) {
    Salts s;
    crypto::OperationScope step(calcWorkOf(n).salts);
    if (!saltsInParallel(n)) {
        s.first = saltOf(kdf, n, p1, s1, bits);
        s.second = saltOf(kdf, n, p2, s2, bits);
        return s;
    }
    // The helper thread only listens for a cancel request; progress comes from
    // the second derivation alone, so the progress shown runs once from 0 to 100 %.
    CancelOnly cancelOnly(crypto::currentObserver());
    auto first = std::async(std::launch::async, [&] {
        crypto::ScopedObserver scope(&cancelOnly);
        crypto::TipcPBKDF helper;
        helper.setAlgorithm(kdf.Algorithm());
        helper.setVersion(kdf.Version());
        return saltOf(helper, n, p1, s1, bits);
    });
    std::exception_ptr secondFailure;
    try {
        s.second = saltOf(kdf, n, p2, s2, bits);
    } catch (...) {
        secondFailure = std::current_exception();
    }
    s.first = first.get();  // the first salt's failure is the one a sequential run meets
    if (secondFailure) std::rethrow_exception(secondFailure);
    return s;
}

// The loop passes report progress and notice a cancel request now and then.
void loopCheckpoint(std::int32_t pass, std::int32_t passes) {
    if ((pass & 1023) != 0) return;
    if (crypto::OperationObserver* o = crypto::currentObserver()) {
        o->progress(static_cast<std::uint64_t>(pass), static_cast<std::uint64_t>(passes));
        crypto::checkCancelled(o);
    }
}

// The loop passes run on the running value as bytes, through the byte forms
// of the hash instances: the texts there are ASCII hex, or hex with
// special-character texts inserted that convert to bytes and back unchanged,
// so each pass hashes exactly the bytes its text would give.
crypto::Bytes hexDigestOf(crypto::TipcHash& h, crypto::Bytes message) {
    h.setInputMessageBytes(std::move(message));
    h.ComputeHash();
    return crypto::hexEncode(h.hashValueBytes());
}

// The largest digest of any hash algorithm (SHA-512's).
constexpr std::size_t kMaxDigestBytes = 64;

// A pass on the running value's bytes outside the instance: running becomes
// the hex of input's digest in its own storage, which keeps its capacity from
// pass to pass; input may be running itself.
void hexDigestInto(crypto::DigestLoop& digest, const crypto::Bytes& input, crypto::Bytes& running) {
    std::uint8_t value[kMaxDigestBytes];
    digest.compute(input.data(), input.size(), value);
    running.resize(2 * digest.size());
    crypto::hexEncodeTo(value, digest.size(), running.data());
    crypto::wipe(value);
}

bool runsDirectly(const crypto::DigestLoop& digest) {
    return digest.runs() && digest.size() <= kMaxDigestBytes;
}

bool convertsExactly(const Text& text) {
    return crypto::bytesToText(crypto::textToBytes(text)) == text;
}

Text asText(const crypto::SecureString& ascii) {
    return crypto::bytesToText(reinterpret_cast<const std::uint8_t*>(ascii.data()), ascii.size());
}

crypto::SecureString asAscii(const Text& hex) {
    const crypto::Bytes bytes = crypto::textToBytes(hex);
    return crypto::SecureString(bytes.begin(), bytes.end());
}

}  // namespace

bool keyInputsLongEnough(const Text& password, const Text& passphrase) {
    return crypto::componentTextLength(password) >= 10 &&
           crypto::componentTextLength(passphrase) >= 10;
}

bool pimIterates(const Text& pim) {
    std::int32_t n = 0;
    if (!TryStrToInt(pim, n)) return true;
    return n >= 1 && finalIterations(n) >= 1;
}

KeyInputFault checkKeyInputs(const KeyInputs& in) {
    if (!keyInputsLongEnough(in.password, in.passphrase)) return KeyInputFault::TooShort;
    if (!pimIterates(in.pim)) return KeyInputFault::PimTooSmall;
    return KeyInputFault::None;
}

std::u16string_view keyInputFaultMessage(KeyInputFault fault) {
    switch (fault) {
        case KeyInputFault::TooShort:
            return kTooShortMessage;
        case KeyInputFault::PimTooSmall:
            return kPimTooSmallMessage;
        case KeyInputFault::None:
            break;
    }
    return {};
}

KeyLengths keyLengthsOf(std::optional<KeyStyle> style) {
    const bool luksOrVeraCrypt = style == KeyStyle::LUKS || style == KeyStyle::VeraCrypt;
    KeyLengths l{luksOrVeraCrypt ? 128 : 256, luksOrVeraCrypt ? 256 : 512};
    if (style == KeyStyle::EasyMode) l.final = 128;
    return l;
}

// A PIM typed into Iter (at most 9999999) never wraps; a profile's stored
// text could hold any number, and then the count wraps as a 32-bit product.
std::int32_t finalIterations(std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 33u);
}

std::array<Text, 6> presetTexts(KeyStyle style) {
    std::array<Text, 6> x;
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = Text(presetOf(style).presets[i]);
    return x;
}

Text preHash(crypto::TipcHash& hash, const Text& inputAndPim) {
    return hashOf(hash, inputAndPim);
}

Text saltOf(crypto::TipcPBKDF& kdf, std::int32_t n, const Text& inputAndPim, const Text& preHash,
            std::int32_t bits) {
    return derive(kdf, n, inputAndPim, preHash, bits);
}

// When stopped, the running value is that of the last completed pass. The
// passes run on an engine keyed once, outside hmac; the last completed pass
// then goes through hmac once more, which leaves it as the passes through it
// would have.
Text keyedLoop(crypto::TipcHash& hmac, const Text& start, std::int32_t n, KeyRun& run) {
    crypto::OperationScope step(calcWorkOf(n).firstLoop);
    crypto::DigestLoop digest(hmac);
    const bool direct = runsDirectly(digest);
    crypto::Bytes running = crypto::textToBytes(start);
    crypto::Bytes previous;  // the input of the last completed pass
    std::int32_t completed = 0;
    auto finish = [&] {
        if (direct && completed > 0) running = hexDigestOf(hmac, previous);
        run.material.key = crypto::bytesToText(running);
    };
    try {
        for (; completed < n; ++completed) {
            loopCheckpoint(completed, n);
            previous.swap(running);
            if (direct)
                hexDigestInto(digest, previous, running);
            else
                running = hexDigestOf(hmac, previous);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return run.material.key;
}

// Only the digest of the last pass's substituted text survives in the
// sub-keys, so it is computed once, after the passes (or for the last
// completed pass when the loop is stopped). Special-character texts that do
// not convert to bytes and back unchanged (a character outside the code page,
// a U+0000) take the same passes on the text itself.
Text substitutionLoop(crypto::TipcHash& sha3, const Text& start, const std::array<Text, 6>& x,
                      std::int32_t n, KeyRun& run) {
    crypto::OperationScope step(calcWorkOf(n).secondLoop);
    const bool onBytes = std::all_of(x.begin(), x.end(), convertsExactly);
    std::array<crypto::Bytes, 6> xb;
    for (std::size_t i = 0; i < 6; ++i) xb[i] = crypto::textToBytes(x[i]);
    const PairReplacements replacements(kInLoopPatterns.data(), xb.data(), xb.size());
    // The passes on bytes run outside sha3: its last digest, of the last
    // substituted text, is taken through it after them.
    crypto::DigestLoop digest(sha3);
    const bool direct = runsDirectly(digest);
    crypto::Bytes running = crypto::textToBytes(start);
    crypto::Bytes scratch;
    Text text = start;
    std::int32_t completed = 0;
    auto finish = [&] {
        if (onBytes) text = crypto::bytesToText(running);
        run.material.key = text;
        if (completed == 0) return;
        run.material.subKey2 = asAscii(hashOf(sha3, text));
        run.material.subKey3 = run.material.subKey2;
    };
    try {
        for (; completed < n; ++completed) {
            loopCheckpoint(completed, n);
            if (onBytes) {
                if (direct)
                    hexDigestInto(digest, running, running);
                else
                    running = hexDigestOf(sha3, std::move(running));
                replacements.apply(running, scratch);
            } else {
                text = hashOf(sha3, text);
                for (std::size_t i = 0; i < 6; ++i) replaceAllIn(text, kInLoopPatterns[i], x[i]);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return text;
}

Text finalKey(crypto::TipcPBKDF& kdf, std::int32_t n, const Text& running, const Text& salt,
              std::int32_t bits) {
    crypto::OperationScope step(calcWorkOf(n).finalKey);
    return derive(kdf, finalIterations(n), running, salt, bits);
}

Text shapeKey(Text key, const std::array<Text, 6>& x) {
    for (const Substitution& s : kShapingStage1) replaceAllIn(key, s.pattern, s.replacement);
    for (std::size_t i = 0; i < kShapingStage2.size(); ++i)
        replaceAllIn(key, kShapingStage2[i], x[i % 6]);
    for (const Substitution& s : kShapingStage3) replaceAllIn(key, s.pattern, s.replacement);
    for (const Substitution& s : kShapingStage4) replaceAllIn(key, s.pattern, s.replacement);
    return key;
}

void deriveKeys(Components& c, const KeyInputs& in, KeyRun& run) {
    const Text& password = in.password;
    const Text& passphrase = in.passphrase;
    const Text& pimText = in.pim;
    KeyMaterial& material = run.material;
    const KeyLengths lengths = keyLengthsOf(in.style);

    const Text passwordSalt = preHash(c.passwordPreHash, password + pimText);
    // Converted once, where the run first needs it: a PIM that is no number
    // raises here, after the first pre-hash.
    const std::int32_t pim = StrToInt(pimText);
    const Text passphraseSalt = preHash(c.passphrasePreHash, passphrase + pimText);
    Salts salts = deriveSalts(c.keyPbkdf, pim, password + pimText, passwordSalt,
                              passphrase + pimText, passphraseSalt, lengths.salt);
    material.salt1 = std::move(salts.first);
    material.salt2 = std::move(salts.second);
    run.saltsDerived = true;

    // keyedHash keeps the key passphrase + salt2 for the keyed loop.
    c.keyedHash.setKey(passphrase + material.salt2);
    material.key = hashOf(c.keyedHash, password + material.salt1);
    Text running = keyedLoop(c.keyedHash, material.key, pim, run);
    material.key = running = hashOf(c.substitutionHash, running);
    running = substitutionLoop(c.substitutionHash, running, in.specialCharacters, pim, run);

    const Text subKeyDigest =
        hashOf(c.subKeyHash, asText(material.subKey2) + pimText + material.salt1);
    material.key =
        finalKey(c.keyPbkdf, pim, running, asText(material.subKey3) + subKeyDigest + material.salt2,
                 lengths.final);
    material.key = shapeKey(material.key, in.specialCharacters);
    run.finished = true;
}

KeyMaterial deriveKeys(Components& components, const KeyInputs& inputs) {
    KeyRun run;
    deriveKeys(components, inputs, run);
    return std::move(run.material);
}

}  // namespace tessarn::core
