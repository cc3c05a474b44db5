// Config on a fresh instance of each of the seven component classes, with any
// argument text: the first byte picks the class and how the rest becomes text,
// the rest is a series of Config calls, one per line. Every call either
// answers or raises EIPCCore; a set that was accepted can be queried back; and
// whatever code page the calls leave behind, text properties still convert.
#include "crypto/cipher.h"
#include "crypto/eipccore.h"
#include "crypto/ezrand.h"
#include "crypto/hash.h"
#include "crypto/pbkdf.h"
#include "fuzz_ciphers.h"
#include "fuzz_input.h"

#include <memory>

namespace {

using namespace tessarn::crypto;
using tessarn::fuzz::Input;
using tessarn::fuzz::makeCipher;

constexpr std::size_t kMaxCalls = 32;

std::unique_ptr<TipcComponent> makeComponent(int cls) {
    switch (cls) {
        case 0:
        case 1:
        case 2:
        case 3:
            return makeCipher(cls);
        case 4:
            return std::make_unique<TipcHash>();
        case 5:
            return std::make_unique<TipcPBKDF>();
        default:
            return std::make_unique<TipcEzRand>();
    }
}

bool config(TipcComponent& c, const Text& argument, Text* result = nullptr) {
    try {
        Text r = c.Config(argument);
        if (result) *result = std::move(r);
        return true;
    } catch (const EIPCCore& e) {
        FUZZ_CHECK(std::string(e.what()) == std::to_string(e.Code) + ": " + e.description());
        // The failure is recorded as the component's last error.
        FUZZ_CHECK(c.lastError() == e.description());
        return false;
    }
}

bool singleByte(const TipcComponent& c) {
    return c.codePage() == kAnsiCodePage || c.codePage() == 1252;
}

// A text property of each class, set and read through the current code page.
void convertThroughCodePage(TipcComponent& c) {
    const Text sample = u"Gr\u00fc\u00dfe \u03c9 \U0001D11E \u20ac";
    if (auto* cipher = dynamic_cast<TipcCipher*>(&c)) {
        cipher->setKeyPassword(sample);
        (void)cipher->KeyPassword();
    } else if (auto* hash = dynamic_cast<TipcHash*>(&c)) {
        hash->setKey(sample);
        (void)hash->Key();
    } else if (auto* pbkdf = dynamic_cast<TipcPBKDF*>(&c)) {
        pbkdf->setPassword(sample);
        (void)pbkdf->Password();
    } else if (auto* rand = dynamic_cast<TipcEzRand*>(&c)) {
        rand->setSeed(sample);
        (void)rand->Seed();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t first = in.byte();
    const bool utf16 = (first & 0x80) != 0;
    auto component = makeComponent((first & 0x7F) % 7);

    const std::uint8_t* p = in.data();
    const std::uint8_t* end = p + in.size();
    for (std::size_t calls = 0; p <= end && calls < kMaxCalls; ++calls) {
        const std::uint8_t* line = p;
        while (p < end && *p != '\n') ++p;
        const Text argument = Input::toText(line, static_cast<std::size_t>(p - line), utf16);
        ++p;

        const bool singleByteBefore = singleByte(*component);
        if (!config(*component, argument)) continue;
        // The name of an accepted set answers a query (the text up to "="). In
        // the single-byte code page the first "=" of the text is the first of
        // its bytes; other code pages may spell other characters with 0x3D.
        const auto eq = argument.find(u'=');
        if (eq != Text::npos && argument.find(u'\0') > eq && singleByteBefore &&
            singleByte(*component))
            FUZZ_CHECK(config(*component, argument.substr(0, eq)));
    }
    convertThroughCodePage(*component);
    return 0;
}
