// Encrypt and Decrypt in the age format: the "age format (authenticated)" box
// makes Encrypt write armor under the key in the Key field, and Decrypt
// recognises armor by its first line whatever is checked. A message whose
// check fails leaves the memo as it was: nothing of it is shown.
#include "age/age.h"
#include "age/text_message.h"
#include "app/settings.h"
#include "app/tessarn.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <cstring>

namespace tessarn::app {
namespace {

constexpr const char16_t* kNoKeyYet =
    u"Initialize Keys or load a contact first: the age format takes the key in the Key field "
    u"as its passphrase.";

// Blanks that may stand before the armor's first line.
bool isBlankLine(const Text& line) {
    for (char16_t c : line)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

}  // namespace

bool TTessarn::usesAgeToEncrypt() const {
    return ageFormatInUse && m_window.checked(Control::AgeFormat);
}

// The first lines only: the memo may hold hundreds of megabytes of hex.
bool TTessarn::memoHoldsArmor() const {
    if (!ageFormatInUse) return false;
    const int lines = m_window.memoLineCount();
    for (int i = 0; i < lines; ++i) {
        const Text line = m_window.memoLine(i);
        if (isBlankLine(line)) continue;
        return age::isArmoredText(line);
    }
    return false;
}

Ending TTessarn::encryptAge() {
    if (!m_unit.KeysInitialized) {
        m_window.showMessage(kNoKeyYet);
        return Ending::Refused;
    }
    crypto::OperationScope operation(u"Encrypting the message (age format)", 0);
    m_window.setText(Control::Status, u"Starting Textencryption. please wait...");
    m_window.repaintStatus();
    crypto::Bytes armor;
    {
        crypto::Wiped<Text> key(m_window.text(Control::O));
        crypto::Wiped<Text> message(m_window.text(Control::Message));
        armor = age::armorBytesOfText(*message, *key);
    }
    // ASCII: the memo may keep it one byte a character.
    m_window.setMemoBytes(std::move(armor), crypto::kAnsiCodePage);
    m_window.setText(Control::Status, u"Textencryption finished (age format).");
    return Ending::Done;
}

Ending TTessarn::decryptAge() {
    if (!m_unit.KeysInitialized) {
        m_window.showMessage(kNoKeyYet);
        return Ending::Refused;
    }
    crypto::OperationScope operation(u"Decrypting the message (age format)", 0);
    m_window.setText(Control::Status, u"Starting Textdeciphering. Please wait");
    m_window.repaintStatus();
    // The armor is opened in a copy: the memo keeps it, whatever happens.
    crypto::Bytes armor;
    const bool handedOver = m_window.takeMemoBytes(crypto::kAnsiCodePage, armor);
    crypto::Bytes work(armor.size());
    if (!armor.empty()) std::memcpy(work.data(), armor.data(), armor.size());
    crypto::Wiped<Text> plain;
    try {
        const crypto::SecureString passphrase = age::passphraseOf(m_window.text(Control::O));
        age::decryptInPlace(work, std::string_view(passphrase.data(), passphrase.size()));
        // A peer's text may join its lines by LF alone; the memo's are CR LF.
        *plain = age::textOfPlainBytes(work, true);
    } catch (...) {
        if (handedOver) m_window.setMemoBytes(std::move(armor), crypto::kAnsiCodePage);
        throw;
    }
    if (handedOver) m_window.setMemoBytes(crypto::Bytes(), crypto::kAnsiCodePage);
    armor = crypto::Bytes();
    m_window.setText(Control::Message, *plain);
    m_window.setText(Control::Status, u"Deciphering finished (age format).");
    return Ending::Done;
}

void TTessarn::AgeFormatClick() {
    const bool on = m_window.checked(Control::AgeFormat);
    m_window.rememberSetting(kAgeFormatSetting, on);
    m_window.setText(Control::Status, on ? u"Encrypt makes age armor (authenticated)."
                                         : u"Encrypt uses the selected choice.");
}

}  // namespace tessarn::app
