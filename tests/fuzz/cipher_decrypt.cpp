// Decrypt of any text a user can paste, on each of the four cipher classes, with
// UseHex on as the window's instances have it. The first byte picks the class,
// the second the padding, mode, IncludeIV, the key source and how the rest
// becomes text, the third the key-password algorithm and where the text is cut
// for the part-wise path. Every outcome must be an EIPCCore or a plain text;
// DecryptBlock over two parts must agree with Decrypt of the whole; a plain
// text encrypted and decrypted again must come back unchanged.
#include "crypto/cipher.h"
#include "crypto/eipccore.h"
#include "fuzz_ciphers.h"
#include "fuzz_input.h"

#include <memory>
#include <optional>

namespace {

using namespace tessarn::crypto;
using tessarn::fuzz::Input;
using tessarn::fuzz::makeCipher;

// The algorithm texts of the window's layers and the other spellings the
// acceptance check admits, plus the three digest constructions.
constexpr const char16_t* kAlgorithms[] = {u"HMAC-SHA512", u"HMAC-SHA384", u"HMAC-RIPEMD160",
                                           u"hmac_sha256", u"HMACSHA1",    u"SHA1",
                                           u"MD5",         u"md2"};
constexpr int kModes[] = {cmCBC, cmECB, cmOFB, cmCFB};

struct Options {
    int cls, padding, mode;
    bool includeIv, keyPassword;
    const char16_t* algorithm;
};

std::unique_ptr<TipcCipher> configured(const Options& o) {
    auto c = makeCipher(o.cls);
    c->setUseHex(true);
    c->setPaddingMode(o.padding);
    c->setCipherMode(o.mode);
    c->Config(o.includeIv ? u"IncludeIV=true" : u"IncludeIV=false");
    if (o.keyPassword) {
        // One round keeps the derivation cheap; its rules are the same at 10000.
        c->Config(Text(u"KeyPasswordAlgorithm=") + o.algorithm);
        c->Config(u"KeyPasswordSalt=00112233445566778899AABBCCDDEEFF");
        c->Config(u"DigestPasswordIterations=1");
        c->setKeyPassword(u"fuzzing key password");
    } else {
        const std::size_t b = c->blockBytes();
        Bytes key(b == 16 ? 32 : 16), iv(b);
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        for (std::size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<std::uint8_t>(0xA0 + i);
        c->setKey(std::move(key));
        c->setIV(std::move(iv));
    }
    return c;
}

struct Outcome {
    std::optional<int> code;  // set when the call raised EIPCCore
    Bytes output;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome attempt(F&& f) {
    Outcome r;
    try {
        r.output = f();
    } catch (const EIPCCore& e) {
        r.code = e.Code;
        FUZZ_CHECK(std::string(e.what()) == std::to_string(e.Code) + ": " + e.description());
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t a = in.byte(), b = in.byte(), c = in.byte();
    Options o{.cls = a & 3,
              .padding = (b & 7) % 5,
              .mode = kModes[(b >> 3) & 3],
              .includeIv = (b & 0x20) != 0,
              .keyPassword = (b & 0x40) != 0,
              .algorithm = kAlgorithms[c & 7]};
    const Text text = in.text((b & 0x80) != 0);

    auto whole = configured(o);
    whole->setInputMessage(text);
    const Bytes input = whole->inputMessageBytes();
    const Outcome decrypted = attempt([&] {
        whole->Decrypt();
        return whole->outputMessageBytes();
    });
    if (!decrypted.code) {
        // Whatever the padding, the plain text is never longer than the cipher bytes.
        FUZZ_CHECK(decrypted.output.size() <= (input.size() + 1) / 2);
    }

    // The same bytes cut in two, through the part-wise path.
    const std::size_t cut = input.size() * (c >> 3) / 31;
    auto parts = configured(o);
    const Outcome partwise = attempt([&] {
        const auto* const first = input.data();
        Bytes out = parts->decryptBlockBytes(Bytes(first, first + cut), false);
        const Bytes last = parts->decryptBlockBytes(Bytes(first + cut, first + input.size()), true);
        out.insert(out.end(), last.begin(), last.end());
        return out;
    });
    FUZZ_CHECK(partwise == decrypted);

    // The input as a plain text: encrypting and decrypting gives it back, for
    // every padding that can tell its own bytes from the message.
    const std::size_t blockBytes = whole->blockBytes();
    const bool recoverable = o.padding == pmPKCS7 || o.padding == pmANSIX923 ||
                             o.padding == pmISO10126 ||
                             (o.padding == pmNone && input.size() % blockBytes == 0) ||
                             (o.padding == pmZeros && (input.empty() || input.back() != 0));
    if (recoverable) {
        auto trip = configured(o);
        trip->setInputMessageBytes(input);
        const Outcome sealed = attempt([&] {
            trip->Encrypt();
            return trip->outputMessageBytes();
        });
        FUZZ_CHECK(!sealed.code);
        if (o.padding == pmNone && input.empty()) return 0;  // nothing to decrypt then
        trip->setInputMessageBytes(sealed.output);
        const Outcome opened = attempt([&] {
            trip->Decrypt();
            return trip->outputMessageBytes();
        });
        FUZZ_CHECK(!opened.code);
        FUZZ_CHECK(opened.output == input);
    }
    return 0;
}
