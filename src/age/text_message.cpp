#include "age/text_message.h"

#include "crypto/codepage.h"

namespace tessarn::age {
namespace {

// The key as UTF-8, in storage that is wiped.
crypto::SecureString passphraseOf(const Text& key) {
    std::string scratch = crypto::utf16ToUtf8(key);
    crypto::SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

}  // namespace

Text encryptText(const Text& message, const Text& key, int workFactor, const RandomSource& random) {
    const crypto::SecureString passphrase = passphraseOf(key);
    std::string utf8 = crypto::utf16ToUtf8(message);
    const std::string armor = [&] {
        try {
            return encryptToArmor(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(),
                                  std::string_view(passphrase.data(), passphrase.size()),
                                  workFactor, random);
        } catch (...) {
            crypto::wipe(utf8);
            throw;
        }
    }();
    crypto::wipe(utf8);
    Text text;
    text.reserve(armor.size() + armor.size() / 64 + 2);
    for (char c : armor) {
        if (c == '\n') text += u'\r';
        text += static_cast<char16_t>(c);
    }
    return text;
}

Text decryptText(const Text& armor, const Text& key, int maxWorkFactor) {
    Bytes buffer;
    buffer.reserve(armor.size());
    for (char16_t c : armor) {
        if (c > 0x7F) throw AgeError(Failure::Damaged);
        buffer.push_back(static_cast<std::uint8_t>(c));
    }
    const crypto::SecureString passphrase = passphraseOf(key);
    decryptInPlace(buffer, std::string_view(passphrase.data(), passphrase.size()), maxWorkFactor);
    std::string utf8(buffer.begin(), buffer.end());
    crypto::wipe(buffer);
    const bool valid = crypto::isValidUtf8(utf8);
    Text text = valid ? crypto::utf8ToUtf16(utf8) : Text();
    crypto::wipe(utf8);
    if (!valid) throw AgeError(Failure::NotText);
    return text;
}

bool isArmoredText(const Text& text) {
    // Only the first line and the blanks before it matter.
    std::string head;
    for (char16_t c : text) {
        if (c > 0x7F) break;
        head += static_cast<char>(c);
        if (head.size() > kArmorBegin.size() + 2 && c == '\n') break;
        if (head.size() > 4096) break;
    }
    return looksArmored(head);
}

}  // namespace tessarn::age
