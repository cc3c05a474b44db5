// The message crypter: Encrypt and Decrypt of the memo's whole text with the
// seven choices, each three cipher layers in a fixed order.
#include "crypter/crypter.h"

#include "app/convert.h"
#include "app/tessarn.h"
#include "app/work.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <cryptopp/misc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tessarn::app {
namespace {

using crypto::Bytes;
using crypto::Text;
using crypto::TipcCipher;

enum class Instance { AES, Twofish, Blowfish, CAST };
enum class KeyText { O, SubKey2, SubKey3 };
enum class Direction { Encrypt, Decrypt };

struct Layer {
    Instance instance;
    KeyText key;
    const char16_t* algorithm;  // the value of KeyPasswordAlgorithm
};

struct Choice {
    Control radio;
    const char16_t* status;       // set by the radio button's click handler
    std::array<Layer, 3> layers;  // in encryption order
};

constexpr const char16_t* kSha512 = u"HMAC-SHA512";
constexpr const char16_t* kSha384 = u"HMAC-SHA384";
constexpr const char16_t* kRipemd160 = u"HMAC-RIPEMD160";

// Messages exchanged between users depend on every cell of this table: a
// changed instance, key text or algorithm makes old cipher texts unreadable.
// CAST and Twofish deliberately use a different algorithm inside the cascades
// than alone.
constexpr std::array<Choice, 7> kChoices = {{
    {Control::Algo1,
     u"You selected AES encryption!",
     {{{Instance::AES, KeyText::O, kSha512},
       {Instance::AES, KeyText::O, kSha512},
       {Instance::AES, KeyText::O, kSha512}}}},
    {Control::Algo2,
     u"You selected Twofish encryption!",
     {{{Instance::Twofish, KeyText::O, kSha512},
       {Instance::Twofish, KeyText::O, kSha512},
       {Instance::Twofish, KeyText::O, kSha512}}}},
    {Control::Algo3,
     u"You selected Blowfish encryption!",
     {{{Instance::Blowfish, KeyText::O, kSha512},
       {Instance::Blowfish, KeyText::O, kSha512},
       {Instance::Blowfish, KeyText::O, kSha512}}}},
    {Control::Algo4,
     u"You selected CAST encryption!",
     {{{Instance::CAST, KeyText::O, kSha512},
       {Instance::CAST, KeyText::O, kSha512},
       {Instance::CAST, KeyText::O, kSha512}}}},
    {Control::Algo5,
     u"You selected AES->Twofish->CAST cascade!",
     {{{Instance::AES, KeyText::O, kSha512},
       {Instance::Twofish, KeyText::SubKey2, kSha384},
       {Instance::CAST, KeyText::SubKey3, kRipemd160}}}},
    {Control::Algo6,
     u"You selected CAST->AES->Blowfish encryption!",
     {{{Instance::CAST, KeyText::O, kRipemd160},
       {Instance::AES, KeyText::SubKey2, kSha512},
       {Instance::Blowfish, KeyText::SubKey3, kSha512}}}},
    {Control::Algo7,
     u"You selected AES->Blowfish->Twofish encryption!",
     {{{Instance::AES, KeyText::O, kSha512},
       {Instance::Blowfish, KeyText::SubKey2, kSha512},
       {Instance::Twofish, KeyText::SubKey3, kSha384}}}},
}};

TipcCipher& instanceOf(TTessarn& app, Instance instance) {
    switch (instance) {
        case Instance::AES:
            return app.AES;
        case Instance::Twofish:
            return app.Twofish;
        case Instance::Blowfish:
            return app.Blowfish;
        case Instance::CAST:
            break;
    }
    return app.CAST;
}

Text keyTextOf(TTessarn& app, KeyText key) {
    switch (key) {
        case KeyText::O:
            return app.window().text(Control::O);
        case KeyText::SubKey2:
            return unitText(app.unit().SubKey2);
        case KeyText::SubKey3:
            break;
    }
    return unitText(app.unit().SubKey3);
}

// Every input of the instance is set anew, and every key text and the salt are
// read at the moment the layer runs, so nothing carries over from an earlier
// layer or press. The memo is written before the next layer starts: a layer
// that fails leaves the output of the last completed one. The memo's text
// passes in the component's byte form, which is what the component would make
// of it and make of its output; the output moves into the memo uncopied.
// The operation's work is known once the first layer has read the memo.
void runLayer(TTessarn& app, const Layer& layer, Direction direction,
              crypto::OperationScope* plan = nullptr) {
    FrontEnd& window = app.window();

    TipcCipher& cipher = instanceOf(app, layer.instance);

    cipher.Config(Text(u"KeyPasswordAlgorithm=") + layer.algorithm);
    {
        crypto::Wiped<Text> salt1(window.text(Control::HashSalt1));
        crypto::Wiped<Text> salt2(window.text(Control::HashSalt2));
        crypto::Wiped<Text> setting;
        Text& argument = *setting;
        argument.reserve(16 + salt1->size() + salt2->size());
        argument += u"KeyPasswordSalt=";
        argument += *salt1;
        argument += *salt2;
        cipher.Config(argument);
    }
    Bytes input;
    const bool handedOver = window.takeMemoBytes(cipher.codePage(), input);
    const std::size_t length = input.size();
    cipher.setInputMessageBytes(std::move(input));
    if (plan)
        plan->setRemainingWork(direction == Direction::Encrypt ? encryptWork(length)
                                                               : decryptWork(length));
    {
        crypto::Wiped<Text> keyPassword(keyTextOf(app, layer.key));
        cipher.setKeyPassword(*keyPassword);
    }
    crypto::OperationScope step(cipherLayerWork(length, direction == Direction::Encrypt));
    try {
        if (direction == Direction::Encrypt)
            cipher.Encrypt();
        else
            cipher.Decrypt();
    } catch (...) {
        // The memo keeps its text: the bytes it handed over go back.
        if (handedOver) window.setMemoBytes(cipher.takeInputMessageBytes(), cipher.codePage());
        throw;
    }
    window.setMemoBytes(cipher.takeOutputMessageBytes(), cipher.codePage());
    // The layer's input is in the memo no more; the instance does not keep
    // it (a plain text among them) until its next use.
    cipher.setInputMessageBytes(Bytes());
}

// The block lengths of the four ciphers (the components' own figures).
constexpr std::uint64_t blockBytesOf(Instance instance) {
    return instance == Instance::AES || instance == Instance::Twofish ? 16 : 8;
}

void selectChoice(TTessarn& app, const Choice& choice) {
    app.window().setText(Control::Status, choice.status);
    app.window().setEnabled(Control::MessageCrypterGroupBox, true);
}

// The question before a user's Encrypt when the memo holds characters that
// the code page lacks: they would arrive as "?".
Text lostCharactersQuestion(const crypto::LackingCharacters& lacking) {
    const Text first = u"\"" + lacking.first + u"\"";
    char32_t code = lacking.first[0];
    if (lacking.first.size() == 2)
        code = 0x10000 + ((code - 0xD800) << 10) + (lacking.first[1] - 0xDC00);
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text codeText;
    for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        codeText.push_back(static_cast<char16_t>(kHex[(code >> shift) & 0xF]));
    const Text shownFirst = first + u" (U+" + codeText + u")";
    Text q;
    if (lacking.count == 1)
        q = u"The message holds 1 character that Windows-1252 lacks: " + shownFirst +
            u". It would arrive as \"?\".";
    else
        q = u"The message holds " + IntToStr(static_cast<long long>(lacking.count)) +
            u" characters that Windows-1252 lacks; they would arrive as \"?\". The first is " +
            shownFirst + u".";
    return q + u"\n\nEncrypt anyway?";
}

}  // namespace

bool TTessarn::confirmLostCharacters() {
    if (!m_window.canAsk()) return true;
    // The age format keeps every character.
    if (usesAgeToEncrypt()) return true;
    // Only a checked choice encrypts anything.
    bool encrypts = false;
    for (const Choice& choice : kChoices) encrypts = encrypts || m_window.checked(choice.radio);
    if (!encrypts) return true;
    const crypto::LackingCharacters lacking =
        crypto::charactersLackingInAnsi(m_window.text(Control::Message));
    if (lacking.count == 0) return true;
    return m_window.ask(lostCharactersQuestion(lacking), u"Encrypt anyway", u"Cancel");
}

// Each layer pads its input to whole blocks, with at least one byte of
// padding, and writes two hex digits a byte; the next layer takes those digits.
std::uint64_t cipherTextLength(int choice, std::uint64_t bytes) {
    if (choice < 1 || choice > static_cast<int>(kChoices.size())) return 0;
    for (const Layer& layer : kChoices[static_cast<std::size_t>(choice - 1)].layers) {
        const std::uint64_t b = blockBytesOf(layer.instance);
        bytes = 2 * (bytes + b - bytes % b);
    }
    return bytes;
}

std::uint64_t longestCipherText(std::uint64_t bytes) {
    std::uint64_t longest = 0;
    for (int choice = 1; choice <= static_cast<int>(kChoices.size()); ++choice)
        longest = std::max(longest, cipherTextLength(choice, bytes));
    return longest;
}

Ending TTessarn::CipherClick() {
    if (usesAgeToEncrypt()) return encryptAge();
    crypto::OperationScope operation(u"Encrypting the message", 0);
    m_window.setText(Control::Status, u"Starting Textencryption. please wait...");
    m_window.repaintStatus();
    for (const Choice& choice : kChoices)
        if (m_window.checked(choice.radio))
            for (const Layer& layer : choice.layers)
                runLayer(*this, layer, Direction::Encrypt,
                         &layer == &choice.layers.front() ? &operation : nullptr);
    m_window.setText(Control::Status, u"Textencryption finished.");
    return Ending::Done;
}

Ending TTessarn::PlainClick() {
    if (memoHoldsArmor()) return decryptAge();
    crypto::OperationScope operation(u"Decrypting the message", 0);
    m_window.setText(Control::Status, u"Starting Textdeciphering. Please wait");
    m_window.repaintStatus();
    for (const Choice& choice : kChoices)
        if (m_window.checked(choice.radio))
            for (auto layer = choice.layers.rbegin(); layer != choice.layers.rend(); ++layer)
                runLayer(*this, *layer, Direction::Decrypt,
                         layer == choice.layers.rbegin() ? &operation : nullptr);
    m_window.setText(Control::Status, u"Deciphering finished.");
    return Ending::Done;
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
