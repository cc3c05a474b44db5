// Encrypt and Decrypt in the age format: the "age format (authenticated)" box
// makes Encrypt write armor under the key in the Key field, and Decrypt
// recognises armor wherever it stands in the memo, whatever is checked, and
// reads its lines only. A message whose check fails leaves the memo as it
// was: nothing of it is shown.
#include "age/age.h"
#include "age/text_message.h"
#include "core/age_message.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "i18n/translate.h"
#include "window_logic/memo_checks.h"
#include "window_logic/memo_text.h"
#include "window_logic/messages.h"
#include "window_logic/settings.h"
#include "window_logic/shown_text.h"
#include "window_logic/tessarn.h"

#include <cstring>
#include <optional>
#include <span>
#include <variant>

namespace tessarn::app {
namespace {

constexpr i18n::Text kNoKeyYet =
    TESSARN_TEXT("Messages",
                 "Initialize Keys or load a contact first: the age format takes the key in the Key "
                 "field as its passphrase.");

}  // namespace

bool TTessarn::usesAgeToEncrypt() const {
    return m_window.checked(Control::AgeFormat);
}

// Read in place: the memo may hold hundreds of megabytes of hex.
bool TTessarn::memoHoldsArmor() const {
    return crypter::holdsArmor(m_window.memoInPlace());
}

namespace {

// The memo's text in either of its forms, read in place.
std::size_t utf8LengthOf(std::u16string_view text) {
    return age::utf8LengthOfText(text);
}
std::size_t utf8LengthOf(std::span<const std::uint8_t> ansi) {
    return age::utf8LengthOfAnsi(ansi);
}
void add(age::ArmorBytesWriter& armor, std::u16string_view text) {
    armor.addText(text);
}
void add(age::ArmorBytesWriter& armor, std::span<const std::uint8_t> ansi) {
    armor.addAnsi(ansi);
}

// Encrypt and Decrypt in the age format, in the parts a worker runs: the key
// and the memo read at the press, the work on the worker, the memo written
// at the end. A failure writes nothing: the memo keeps what it held, and
// nothing of a message whose check failed is shown.
class AgeWork final : public HandlerWork {
public:
    AgeWork(TTessarn& app, bool encrypt) : m_app(app), m_encrypt(encrypt) {}
    ~AgeWork() override { crypto::wipe(m_plain.text); }
    AgeWork(const AgeWork&) = delete;
    AgeWork& operator=(const AgeWork&) = delete;

    bool start() override {
        FrontEnd& window = m_app.window();
        if (!m_app.unit().KeysInitialized) {
            window.showMessage(shown(kNoKeyYet));
            return false;
        }
        *m_key = window.text(Control::O);
        if (m_encrypt) {
            // Read in place by the worker (the memo does not change while it
            // runs); the armor grows beside the message, which in its byte
            // form takes half of its text's memory.
            m_memo = window.compactMemo();
        } else {
            // A copy of the armor's lines: the memo keeps them, whatever
            // happens.
            m_armor = crypter::armorOf(window.memoInPlace());
            // Asked before anything shows that work has begun: a No leaves
            // the window as it was.
            if (const std::optional<int> costly = core::costlyWorkFactor(m_armor);
                costly && !window.ask(core::costlyStretchingQuestion(*costly),
                                      Text(i18n::tr16("Messages", "Yes")),
                                      Text(i18n::tr16("Messages", "No"))))
                return false;
            m_stretch = m_app.ageStretch;
        }
        window.showWorkStatus(starting());
        return true;
    }
    void run() override {
        crypto::OperationScope operation(
            m_encrypt ? i18n::tr16("Operation", "Encrypting the message (age format)")
                      : i18n::tr16("Operation", "Decrypting the message (age format)"),
            0);
        if (m_encrypt) {
            // A chunk of UTF-8 at a time, straight into the armor's buffer.
            age::ArmorBytesWriter armor(
                std::visit([](const auto& memo) { return utf8LengthOf(memo); }, m_memo), *m_key);
            std::visit([&armor](const auto& memo) { add(armor, memo); }, m_memo);
            m_armor = armor.finish();
            return;
        }
        const crypto::SecureString passphrase = age::passphraseOf(*m_key);
        age::decryptInPlace(m_armor, std::string_view(passphrase.data(), passphrase.size()),
                            age::kMaxWorkFactor,
                            m_stretch ? age::untilCancelled(m_stretch) : age::Stretch());
        // A peer's text may join its lines by LF alone; the memo's are CR LF.
        // The text stays in the armor's storage where it can.
        m_plain = age::memoMessageOf(m_armor);
    }
    void reached() override { m_app.window().setText(Control::Status, starting()); }
    app::Ending done() override {
        FrontEnd& window = m_app.window();
        if (m_encrypt)
            // ASCII: the memo may keep it one byte a character.
            window.setMemoBytes(std::move(m_armor), crypto::kAnsiCodePage);
        else if (m_plain.inAnsi)
            window.setMemoBytes(std::move(m_plain.ansi), crypto::kAnsiCodePage);
        else
            window.setText(Control::Message, m_plain.text);
        window.setText(
            Control::Status,
            Text(m_encrypt ? i18n::tr16("Status", "Textencryption finished (age format).")
                           : i18n::tr16("Status", "Deciphering finished (age format).")));
        return app::Ending::Done;
    }

private:
    Text starting() const {
        return shown(m_encrypt ? crypter::kEncryptStarting : crypter::kDecryptStarting);
    }

    TTessarn& m_app;
    bool m_encrypt;
    crypto::Wiped<Text> m_key;
    MemoText m_memo;           // the plain text to encrypt, where the memo keeps it
    crypto::Bytes m_armor;     // the armor, and in it the plain bytes decrypted
    age::MemoMessage m_plain;  // the decrypted text, as the memo keeps it
    age::Stretch m_stretch;    // the window's, read at the press
};

}  // namespace

std::unique_ptr<HandlerWork> ageWork(TTessarn& t, bool encrypt) {
    return std::make_unique<AgeWork>(t, encrypt);
}

void TTessarn::AgeFormatClick() {
    const bool on = m_window.checked(Control::AgeFormat);
    m_window.rememberSetting(kAgeFormatSetting, on);
    m_window.setText(Control::Status,
                     Text(on ? i18n::tr16("Status", "Encrypt makes age armor (authenticated).")
                             : i18n::tr16("Status", "Encrypt uses the selected choice.")));
}

}  // namespace tessarn::app
