#include "age/text_message.h"

#include "crypto/codepage.h"

#include <algorithm>
#include <cstring>

namespace tessarn::age {

crypto::SecureString passphraseOf(const Text& key) {
    std::string scratch = crypto::utf16ToUtf8(key);
    crypto::SecureString out(scratch.begin(), scratch.end());
    crypto::wipe(scratch);
    return out;
}

Bytes armorBytesOfText(const Text& message, const Text& key, int workFactor,
                       const RandomSource& random) {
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
    const std::size_t lines =
        static_cast<std::size_t>(std::count(armor.begin(), armor.end(), '\n'));
    Bytes out(armor.size() + lines);
    std::uint8_t* to = out.data();
    for (char c : armor) {
        if (c == '\n') *to++ = '\r';
        *to++ = static_cast<std::uint8_t>(c);
    }
    return out;
}

Text encryptText(const Text& message, const Text& key, int workFactor, const RandomSource& random) {
    const Bytes armor = armorBytesOfText(message, key, workFactor, random);
    return Text(armor.begin(), armor.end());
}

Text textOfPlainBytes(Bytes& plain) {
    std::string utf8(plain.size(), '\0');
    if (!plain.empty()) std::memcpy(utf8.data(), plain.data(), plain.size());
    crypto::wipe(plain);
    const bool valid = crypto::isValidUtf8(utf8);
    Text text = valid ? crypto::utf8ToUtf16(utf8) : Text();
    crypto::wipe(utf8);
    if (!valid) throw AgeError(Failure::NotText);
    return text;
}

Text decryptText(const Text& armor, const Text& key, int maxWorkFactor) {
    Bytes buffer(armor.size());
    for (std::size_t i = 0; i < armor.size(); ++i) {
        if (armor[i] > 0x7F) throw AgeError(Failure::Damaged);
        buffer[i] = static_cast<std::uint8_t>(armor[i]);
    }
    const crypto::SecureString passphrase = passphraseOf(key);
    decryptInPlace(buffer, std::string_view(passphrase.data(), passphrase.size()), maxWorkFactor);
    return textOfPlainBytes(buffer);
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
