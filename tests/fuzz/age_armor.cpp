// Decrypt of any text taken for age armor (or a binary message), with the
// passphrase the seeds were made with and a low work factor limit so that an
// input costs microseconds. Every outcome must be an AgeError or the plain
// text; the first byte cuts the input in two, and feeding it in those two
// pieces must end the same way as feeding it whole; what decrypts must
// encrypt and decrypt again to the same bytes.
#include "age/age.h"
#include "fuzz_input.h"

#include <optional>
#include <string>

namespace {

using namespace tessarn::age;
using tessarn::fuzz::Input;

constexpr std::string_view kPassphrase = "fuzz";
constexpr int kMaxWork = 6;

struct Result {
    std::optional<Failure> failure;
    Bytes plain;
};

Result decryptInPieces(const std::uint8_t* data, std::size_t size, std::size_t cut) {
    Result r;
    try {
        Decryptor d(
            kPassphrase,
            [&r](const std::uint8_t* p, std::size_t n) { tessarn::crypto::appendBytes(r.plain, p, n); },
            kMaxWork);
        d.update(data, cut);
        d.update(data + cut, size - cut);
        d.finish();
    } catch (const AgeError& e) {
        r.failure = e.failure();
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::size_t cutByte = in.byte();
    const std::string_view text(reinterpret_cast<const char*>(in.data()), in.size());
    const std::size_t cut = text.empty() ? 0 : cutByte * 257 % (text.size() + 1);

    std::optional<Failure> whole;
    Bytes plain;
    try {
        plain = decryptMessage(text, kPassphrase, kMaxWork);
    } catch (const AgeError& e) {
        whole = e.failure();
    }
    const Result pieces = decryptInPieces(in.data(), in.size(), cut);
    FUZZ_CHECK(pieces.failure == whole);
    if (whole) return 0;
    FUZZ_CHECK(pieces.plain == plain);
    // Only armor or a binary message decrypts.
    FUZZ_CHECK(looksArmored(text) || looksBinary(text));
    const std::string again = encryptToArmor(plain.data(), plain.size(), kPassphrase, 1);
    FUZZ_CHECK(decryptMessage(again, kPassphrase, kMaxWork) == plain);
    return 0;
}
