// The message crypter: Encrypt and Decrypt of the memo's whole text with the
// seven choices, each three cipher layers in a fixed order.
#include "window_logic/messages.h"

#include "core/convert.h"
#include "core/message_stream.h"
#include "core/pim_estimate.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "crypto/text_pieces.h"
#include "window_logic/memo_checks.h"
#include "window_logic/shown_text.h"
#include "window_logic/tessarn.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace tessarn::crypter {
namespace {

using app::Control;
using app::FrontEnd;
using app::HandlerWork;
using app::TTessarn;
using core::IntToStr;

using crypto::Bytes;
using crypto::Text;

struct Choice {
    Control radio;
    i18n::Text status;  // set by the radio button's click handler
    core::Choice layers;
};

constexpr std::array<Choice, 7> kChoices = {{
    {Control::Algo1, TESSARN_TEXT("Status", "You selected AES encryption!"), core::Choice::AES},
    {Control::Algo2, TESSARN_TEXT("Status", "You selected Twofish encryption!"),
     core::Choice::Twofish},
    {Control::Algo3, TESSARN_TEXT("Status", "You selected Blowfish encryption!"),
     core::Choice::Blowfish},
    {Control::Algo4, TESSARN_TEXT("Status", "You selected CAST encryption!"), core::Choice::CAST},
    {Control::Algo5, TESSARN_TEXT("Status", "You selected AES->Twofish->CAST cascade!"),
     core::Choice::AesTwofishCast},
    {Control::Algo6, TESSARN_TEXT("Status", "You selected CAST->AES->Blowfish encryption!"),
     core::Choice::CastAesBlowfish},
    {Control::Algo7, TESSARN_TEXT("Status", "You selected AES->Blowfish->Twofish encryption!"),
     core::Choice::AesBlowfishTwofish},
}};

// The memo's text as the layers take it, in the components' byte form, read
// where the front end keeps it and handed on piece by piece: no copy of the
// whole. Bytes after a 0x00 (a U+0000) are not part of it.
class MemoSource {
public:
    MemoSource() = default;
    explicit MemoSource(app::MemoText memo) : m_memo(memo) {}
    explicit MemoSource(Bytes owned) : m_owned(std::move(owned)) {
        m_memo = std::span<const std::uint8_t>(m_owned);
    }

    /// At least the number of bytes put() gives (exactly that unless a
    /// character outside the code page is a surrogate pair).
    std::size_t bytesAtMost() const {
        if (const auto* bytes = std::get_if<std::span<const std::uint8_t>>(&m_memo))
            return bytesEnd(*bytes);
        return textEnd(std::get<std::u16string_view>(m_memo));
    }
    void put(core::MessagePipeline& pipeline) const {
        if (const auto* bytes = std::get_if<std::span<const std::uint8_t>>(&m_memo)) {
            pipeline.put(bytes->data(), bytesEnd(*bytes));
            return;
        }
        const std::u16string_view text = std::get<std::u16string_view>(m_memo);
        crypto::Wiped<Text> piece;
        crypto::forEachPiece(text.substr(0, textEnd(text)), kPiece, [&](std::u16string_view part) {
            piece->assign(part);
            const Bytes bytes = crypto::textToBytes(*piece);
            pipeline.put(bytes.data(), bytes.size());
        });
    }
    /// The whole as one buffer (a failed pipeline's layers run again on it).
    Bytes whole() const {
        if (const auto* bytes = std::get_if<std::span<const std::uint8_t>>(&m_memo))
            return Bytes(bytes->begin(),
                         bytes->begin() + static_cast<std::ptrdiff_t>(bytesEnd(*bytes)));
        return crypto::textToBytes(Text(std::get<std::u16string_view>(m_memo)));
    }

private:
    static constexpr std::size_t kPiece = 64 * 1024;
    static std::size_t bytesEnd(std::span<const std::uint8_t> b) {
        const void* nul = b.empty() ? nullptr : std::memchr(b.data(), 0, b.size());
        return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - b.data())
                   : b.size();
    }
    static std::size_t textEnd(std::u16string_view t) { return std::min(t.find(u'\0'), t.size()); }

    app::MemoText m_memo = std::u16string_view();
    Bytes m_owned;
};

// Encrypt and Decrypt, in the parts a worker runs: the key material, the checked choices and
// the memo's text read at the press (nothing can change them while the worker
// runs: the window takes no input then). The layers of a choice run as one
// pipeline over the memo's text where the window keeps it, and their output
// goes into one buffer, reserved once, that becomes the memo's text. A
// pipeline that fails other than by a cancel runs its layers again one after
// the other, so that the memo gets the output of the last completed one (or
// keeps its text).
class MessageWork final : public HandlerWork {
public:
    MessageWork(TTessarn& app, bool encrypt) : m_app(app), m_encrypt(encrypt) {}

    bool start() override {
        FrontEnd& window = m_app.window();
        for (const Choice& choice : kChoices)
            if (window.checked(choice.radio)) m_choices.push_back(choice.layers);
        m_keys = keyMaterialOf(m_app);
        window.showWorkStatus(starting());
        if (m_choices.empty()) return true;
        m_codePage = m_app.components().AES.codePage();
        if (!crypto::isAnsiCodePage(m_codePage))
            m_input = MemoSource(window.memoBytes(m_codePage));
        else
            // Encrypting, the cipher text grows beside the message: the
            // message in its byte form takes half of its text's memory.
            m_input = MemoSource(m_encrypt ? window.compactMemo() : window.memoInPlace());
        return true;
    }
    void run() override {
        crypto::OperationScope operation(i18n::tr16(m_encrypt ? kEncrypting : kDecrypting), 0);
        for (const core::Choice choice : m_choices) {
            runChoice(choice, operation);
            m_input = MemoSource(std::span<const std::uint8_t>(m_result));
        }
    }
    void reached() override {
        FrontEnd& window = m_app.window();
        window.setText(Control::Status, starting());
        if (m_layersDone > 0) window.setMemoBytes(std::move(m_result), m_codePage);
    }
    app::Ending done() override {
        FrontEnd& window = m_app.window();
        if (!m_choices.empty()) window.setMemoBytes(std::move(m_result), m_codePage);
        window.setText(Control::Status,
                       app::shown(m_encrypt ? kEncryptFinished : kDecryptFinished));
        return app::Ending::Done;
    }

private:
    Text starting() const { return app::shown(m_encrypt ? kEncryptStarting : kDecryptStarting); }
    // The layers' buffers no larger than the message needs: a short
    // message's press then neither faults in nor wipes the full buffers of
    // a long one. The output is the same for every size.
    static std::size_t bufferBytesFor(std::size_t in) {
        return std::clamp<std::size_t>(2 * in, 4096, core::MessagePipeline::kBufferBytes);
    }
    void runChoice(core::Choice choice, crypto::OperationScope& operation) {
        const std::size_t in = m_input.bytesAtMost();
        operation.setRemainingWork(core::pressWork(m_encrypt, in));
        Bytes out;
        try {
            // Encrypting, the length is known; decrypting, every layer at
            // least halves its input.
            out.reserve(m_encrypt ? static_cast<std::size_t>(
                                        core::cipherTextLength(static_cast<int>(choice), in))
                                  : in / 8);
            crypto::OperationScope step(core::pressWork(m_encrypt, in));
            core::MessagePipeline pipeline(
                m_app.components(), choice, m_encrypt, m_keys,
                [&out](const std::uint8_t* d, std::size_t n) { crypto::appendBytes(out, d, n); },
                bufferBytesFor(in));
            m_input.put(pipeline);
            pipeline.end();
        } catch (const crypto::ECancelled&) {
            throw;
        } catch (...) {
            Bytes().swap(out);
            runLayers(choice);
            return;
        }
        m_result = std::move(out);
        m_layersDone += 3;
    }
    // The layers one after the other: what a failure reached, or (should the
    // pipeline's failure not recur) the result.
    void runLayers(core::Choice choice) {
        Bytes message = m_input.whole();
        int layers = 0;
        try {
            if (m_encrypt)
                core::encryptMessage(m_app.components(), choice, m_keys, message, &layers);
            else
                core::decryptMessage(m_app.components(), choice, m_keys, message, &layers);
        } catch (...) {
            if (layers > 0) m_result = std::move(message);
            m_layersDone += layers;
            throw;
        }
        m_result = std::move(message);
        m_layersDone += layers;
    }

    TTessarn& m_app;
    bool m_encrypt;
    std::vector<core::Choice> m_choices;
    core::KeyMaterial m_keys;
    int m_codePage = crypto::kAnsiCodePage;
    MemoSource m_input;
    Bytes m_result;
    int m_layersDone = 0;
};

void selectChoice(TTessarn& app, const Choice& choice) {
    app.window().setText(Control::Status, app::shown(choice.status));
    app.window().setEnabled(Control::MessageCrypterGroupBox, true);
}

// The question before a user's Encrypt when the memo holds characters that
// the code page lacks: they would arrive as "?".
Text lostCharactersQuestion(const crypto::LackingCharacters& lacking) {
    char32_t code = lacking.first[0];
    if (lacking.first.size() == 2)
        code = 0x10000 + ((code - 0xD800) << 10) + (lacking.first[1] - 0xDC00);
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text codeText;
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        codeText.push_back(static_cast<char16_t>(kHex[(code >> shift) & 0xF]));
    const Text shownFirst = app::filled(u"\"%1\" (U+%2)", {lacking.first, codeText});
    const Text question =
        lacking.count == 1
            ? app::filled(i18n::tr16("Messages",
                                     "The message holds 1 character that Windows-1252 lacks: %1. "
                                     "It would arrive as \"?\".\n\nEncrypt anyway?"),
                          {shownFirst})
            : app::filled(i18n::tr16("Messages",
                                     "The message holds %1 characters that Windows-1252 lacks; "
                                     "they would arrive as \"?\". The first is %2.\n\nEncrypt "
                                     "anyway?"),
                          {IntToStr(static_cast<long long>(lacking.count)), shownFirst});
    return question;
}

// The question before a user's Encrypt when the memo holds a U+0000: the
// ciphers' text ends there, and what follows it would be lost.
Text lostAfterNulQuestion(std::size_t before, std::size_t after) {
    const auto characters = [](std::size_t n) {
        return n == 1 ? Text(i18n::tr16("Messages", "1 character"))
                      : app::filled(i18n::tr16("Messages", "%1 characters"),
                                    {IntToStr(static_cast<long long>(n))});
    };
    return app::filled(i18n::tr16("Messages",
                                  "The message holds a U+0000 (a null character, marked in the "
                                  "message field) after its first %1. The text that is encrypted "
                                  "ends there: the %2 after it would be lost.\n\nEncrypt anyway?"),
                       {characters(before), characters(after)});
}

// The answers to either question.
Text encryptAnyway() {
    return Text(i18n::tr16("Messages", "Encrypt anyway"));
}
Text cancel() {
    return Text(i18n::tr16("Messages", "Cancel"));
}

}  // namespace

app::Control radioOf(core::Choice layers) {
    for (const Choice& choice : kChoices)
        if (choice.layers == layers) return choice.radio;
    throw std::invalid_argument("no radio button runs this choice");
}

}  // namespace tessarn::crypter

namespace tessarn::app {

using crypter::cancel;
using crypter::Choice;
using crypter::encryptAnyway;
using crypter::kChoices;
using crypter::lostAfterNulQuestion;
using crypter::lostCharactersQuestion;
using crypter::selectChoice;

bool TTessarn::confirmLostCharacters() {
    if (!m_window.canAsk()) return true;
    // The age format keeps every character.
    if (usesAgeToEncrypt()) return true;
    // Only a checked choice encrypts anything.
    bool encrypts = false;
    for (const Choice& choice : kChoices) encrypts = encrypts || m_window.checked(choice.radio);
    if (!encrypts) return true;
    // One pass over the memo where it is, before either question.
    const crypter::MemoLoss loss = crypter::lossOf(m_window.memoInPlace());
    if (loss.endsAtNul() &&
        !m_window.ask(lostAfterNulQuestion(loss.lacking.end, loss.size - loss.lacking.end - 1),
                      encryptAnyway(), cancel()))
        return false;
    if (loss.lacking.count == 0) return true;
    return m_window.ask(lostCharactersQuestion(loss.lacking), encryptAnyway(), cancel());
}

std::unique_ptr<HandlerWork> messageWork(TTessarn& t, bool encrypt) {
    if (encrypt ? t.usesAgeToEncrypt() : t.memoHoldsArmor()) return ageWork(t, encrypt);
    return std::make_unique<crypter::MessageWork>(t, encrypt);
}

Ending TTessarn::CipherClick() {
    return runWhole(*messageWork(*this, true));
}

Ending TTessarn::PlainClick() {
    return runWhole(*messageWork(*this, false));
}

void TTessarn::Algo1Click() {
    selectChoice(*this, kChoices[0]);
}
void TTessarn::Algo2Click() {
    selectChoice(*this, kChoices[1]);
}
void TTessarn::Algo3Click() {
    selectChoice(*this, kChoices[2]);
}
void TTessarn::Algo4Click() {
    selectChoice(*this, kChoices[3]);
}
void TTessarn::Algo5Click() {
    selectChoice(*this, kChoices[4]);
}
void TTessarn::Algo6Click() {
    selectChoice(*this, kChoices[5]);
}
void TTessarn::Algo7Click() {
    selectChoice(*this, kChoices[6]);
}

void TTessarn::MessageDblClick() {
    m_window.setText(Control::Message, Text());
}

}  // namespace tessarn::app
