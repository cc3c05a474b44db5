#include "core/progress_weights.h"

#include "core/convert.h"
#include "crypto/cores.h"

#include <algorithm>
#include <string>

namespace tessarn::core {
namespace {

// The passes of the two loops of "Initialize Keys", in PBKDF2 iterations: a
// keyed hash of a 128-character text, and a SHA3 digest with six
// substitutions. A whole run costs little beyond its 35 PBKDF2 iterations a
// PIM unit (bench_keygen holds it to at most 1.08 times them), so the two
// passes together weigh a few iterations.
constexpr std::uint64_t kFirstLoopPass = 2;
constexpr std::uint64_t kSecondLoopPass = 2;
// The pre-hashes, the third digest and the shaping: nearly nothing.
constexpr std::uint64_t kCalcFixed = 50;
// Every cipher layer derives its key and IV with 10000 iterations, then
// works through its text; a unit covers this many characters read and
// written (code page conversion, the cipher, hex text and back), weighed so
// that a big press's time outside its derivations (bench_crypter's 1 MiB
// press) moves the bar as much as it takes.
constexpr std::uint64_t kLayerDerivation = 10000;
constexpr std::uint64_t kCharactersPerUnit = 100;

std::uint64_t positive(std::int64_t n) {
    return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

// The hex text a layer writes: two characters a byte, the text padded to
// whole blocks (16 bytes as AES and Twofish; 8 would change little).
std::uint64_t layerOutput(std::uint64_t in, bool encrypt) {
    return encrypt ? 2 * (in + 16 - in % 16) : in / 2;
}

std::uint64_t layersWork(std::size_t length, bool encrypt) {
    std::uint64_t work = 0;
    std::uint64_t in = length;
    for (int layer = 0; layer < 3; ++layer) {
        work += cipherLayerWork(in, encrypt);
        in = layerOutput(in, encrypt);
    }
    return work;
}

// A profile's keys, "Initialize Keys" at the profile's own PIM, and three
// presses of three layers over its text.
std::uint64_t profileWork(std::int32_t pin, std::size_t length, bool encrypt) {
    std::uint64_t work = profileKeysWork(pin) + calcWork(kProfilePimValue);
    std::uint64_t in = length;
    for (int press = 0; press < 3; ++press) {
        work += layersWork(static_cast<std::size_t>(in), encrypt);
        for (int layer = 0; layer < 3; ++layer) in = layerOutput(in, encrypt);
    }
    return work;
}

}  // namespace

std::uint64_t cipherLayerWork(std::size_t inLength, bool encrypt) {
    const std::uint64_t in = inLength;
    return kLayerDerivation + (in + layerOutput(in, encrypt)) / kCharactersPerUnit;
}

bool saltsInParallel(std::int32_t n) {
    return n >= 1000 && crypto::usableCores() > 1;
}

CalcWork calcWorkOf(std::int32_t n) {
    const std::uint64_t u = positive(n);
    CalcWork w;
    w.salts = saltsInParallel(n) ? u : 2 * u;
    w.firstLoop = u * kFirstLoopPass;
    w.secondLoop = u * kSecondLoopPass;
    // 33 x n wraps in 32 bits as the handler computes it.
    w.finalKey = positive(static_cast<std::int32_t>(static_cast<std::uint32_t>(n) * 33u));
    w.rest = kCalcFixed;
    return w;
}

std::uint64_t encryptWork(std::size_t textLength) {
    return layersWork(textLength, true);
}
std::uint64_t decryptWork(std::size_t textLength) {
    return layersWork(textLength, false);
}

std::uint64_t profileKeysWork(std::int32_t pin) {
    // 333 x PIN iterations for a key of one block and one of two blocks (the
    // core derives two blocks side by side on more than one core).
    const auto n = positive(static_cast<std::int32_t>(333u * static_cast<std::uint32_t>(pin)));
    return n + (crypto::usableCores() > 1 ? n : 2 * n);
}

std::uint64_t profileSealWork(std::int32_t pin, std::size_t recordLength) {
    return profileWork(pin, recordLength, true);
}

std::uint64_t profileOpenWork(std::int32_t pin, std::size_t textLength) {
    return profileWork(pin, textLength, false);
}

std::int32_t numberOr(const Text& text, std::int32_t otherwise) {
    try {
        return StrToInt(text);
    } catch (...) {
        return otherwise;
    }
}

}  // namespace tessarn::core
