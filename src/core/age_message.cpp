#include "core/age_message.h"

#include "age/text_message.h"
#include "core/convert.h"
#include "i18n/translate.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace tessarn::core {

crypto::SecureString agePassphrase(const KeyMaterial& keys) {
    return age::passphraseOf(keys.key);
}

std::unique_ptr<age::Encryptor> ageEncryptor(const KeyMaterial& keys, age::Sink out, bool armor) {
    const crypto::SecureString passphrase = agePassphrase(keys);
    return std::make_unique<age::Encryptor>(std::string_view(passphrase.data(), passphrase.size()),
                                            std::move(out), armor);
}

std::unique_ptr<age::Decryptor> ageDecryptor(const KeyMaterial& keys, age::Sink out,
                                             const age::Stretch& stretch) {
    const crypto::SecureString passphrase = agePassphrase(keys);
    return std::make_unique<age::Decryptor>(std::string_view(passphrase.data(), passphrase.size()),
                                            std::move(out), age::kMaxWorkFactor,
                                            stretch ? age::untilCancelled(stretch) : stretch);
}

std::optional<int> costlyWorkFactor(const crypto::Bytes& message) {
    return costlyWorkFactor(
        std::string_view(reinterpret_cast<const char*>(message.data()), message.size()));
}

std::optional<int> costlyWorkFactor(std::string_view message) {
    const std::optional<int> asked = age::stretchingWorkFactor(message);
    if (asked && *asked > kUnaskedWorkFactor) return asked;
    return std::nullopt;
}

namespace {

// scrypt with r = 8 takes some 3 to 5 microseconds per unit of N on a
// desktop processor of recent years, idle to busy: the estimate takes the
// middle. Its memory is exactly 128 * r * N bytes.
constexpr double kSecondsPerUnit = 4e-6;
constexpr double kBytesPerUnit = 128.0 * 8;

}  // namespace

Text stretchingCostText(int workFactor) {
    const double n = std::ldexp(1.0, workFactor);
    const auto seconds = std::max(1LL, std::llround(n * kSecondsPerUnit));
    // Gigabytes with one decimal; a whole number from ten on.
    const double gigabytes = n * kBytesPerUnit / 1e9;
    const Text memory = gigabytes >= 10 ? IntToStr(std::llround(gigabytes))
                                        : tenthsText(std::llround(gigabytes * 10));
    return Text(i18n::arg(i18n::tr16("core", "about %1 s and %2 GB"), {IntToStr(seconds), memory}));
}

Text costlyStretchingQuestion(int workFactor) {
    return Text(i18n::arg(
        i18n::tr16("core", "This message asks for an unusually costly key stretching (%1). Go on?"),
        {stretchingCostText(workFactor)}));
}

// Looks at 4096 bytes at most, so armor behind 5000 blanks is not recognised.
bool isAgeArmor(const std::uint8_t* data, std::size_t size) {
    // The first line and the blanks before it; a long run of blanks is no armor.
    return age::looksArmored(
        std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096)));
}

bool isBinaryAge(const std::uint8_t* data, std::size_t size) {
    return age::looksBinary(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace tessarn::core
