#include "contacts/profile.h"

#include "app/convert.h"
#include "app/fileio.h"
#include "app/tessarn.h"
#include "app/work.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"

#include <algorithm>

namespace tessarn::contacts {
namespace {

using app::Control;

// The profile's own PIM for "Initialize Keys"; fixed, so that a profile opens
// whatever PIM the user works with.
constexpr const char16_t* kProfilePim = u"3333";

// One profile key on PBKDFBuddy, in the order every derivation of the window
// uses: setting, iterations, password, salt, length.
Text deriveProfileKey(app::TTessarn& w, std::int32_t iterations, const Text& password,
                      const Text& salt, std::int32_t keyLengthBits) {
    // All the settings go in before CreateKey, and Key() is read after it. They stay on the shared
    // component, so every call sets each of them again.
    w.PBKDFBuddy.Config(u"EncodeKey=true");
    w.PBKDFBuddy.setIterations(iterations);
    w.PBKDFBuddy.setPassword(password);
    w.PBKDFBuddy.setSalt(salt);
    w.PBKDFBuddy.setKeyLength(keyLengthBits);
    w.PBKDFBuddy.CreateKey();
    return w.PBKDFBuddy.Key();
}

// Profile files are in the seven choices' format: while one is sealed or
// opened, the age box and armor recognition stand aside.
class ClassicFormat {
public:
    // Remembers the flag as it was instead of assuming it was on, so that the destructor restores
    // the user's choice even when a step in between throws.
    explicit ClassicFormat(app::TTessarn& w) : m_w(w), m_before(w.ageFormatInUse) {
        w.ageFormatInUse = false;
    }
    ~ClassicFormat() { m_w.ageFormatInUse = m_before; }
    ClassicFormat(const ClassicFormat&) = delete;
    ClassicFormat& operator=(const ClassicFormat&) = delete;

private:
    app::TTessarn& m_w;
    bool m_before;
};

}  // namespace

Text profileSalt(std::int32_t pin) {
    // The arithmetic is unsigned because signed overflow is undefined in C++. PIN 1290 gives
    // 2146691580, which still fits; 1291 gives 2151687753, which reads as -2143279543, and that
    // minus sign is part of the salt text.
    const auto p = static_cast<std::uint32_t>(pin);
    const auto wrapped = static_cast<std::int32_t>(p * p * p + p + p);
    return app::IntToStr(wrapped);
}

std::int32_t profileIterations(std::int32_t pin) {
    return static_cast<std::int32_t>(333u * static_cast<std::uint32_t>(pin));
}

// Not just a test for zero: 6448900 x 333 is 2147483700, which wraps to -2147483596, so that PIN
// is refused as well, while 6448899 passes.
bool pinIterates(std::int32_t pin) {
    return profileIterations(pin) >= 1;
}

EWeakPin::EWeakPin() : std::runtime_error(crypto::utf16ToUtf8(Text(kPinTooSmallMessage))) {}

Text profileRecord(const Text& password, const Text& passphrase, const Text& pim,
                   const Text& keyStyleCode) {
    Text record;
    // The 6 covers the three line breaks of two units each, so the buffer never has to grow and
    // move while secrets are appended. The fields are not escaped: a line break inside one would
    // shift the fields after it when the record is read back.
    record.reserve(password.size() + passphrase.size() + pim.size() + keyStyleCode.size() + 6);
    record.append(password).append(app::kLineBreak);
    record.append(passphrase).append(app::kLineBreak);
    record.append(pim).append(app::kLineBreak);
    record.append(keyStyleCode);
    return record;
}

// Cuts at each line break until four fields are filled or the text ends. A text of "a", CR LF, "b"
// gives "a", "b" and two empty fields, so callers cannot tell a missing line from an empty one.
std::array<Text, 4> readProfileRecord(const Text& text) {
    std::array<Text, 4> fields;
    if (text.empty()) return fields;
    std::size_t start = 0;
    for (Text& field : fields) {
        const auto br = text.find(app::kLineBreak, start);
        field = text.substr(start, br == Text::npos ? Text::npos : br - start);
        if (br == Text::npos) break;
        start = br + app::kLineBreak.size();
    }
    return fields;
}

// Copies the pieces between the suffixes. Since the search goes on behind each cut, "a.bd.bddydy"
// becomes "a.bddy", which holds the suffix again.
Text normaliseBuddyName(const Text& name) {
    Text out;
    out.reserve(name.size());
    std::size_t start = 0;
    for (;;) {
        const auto at = name.find(kProfileSuffix, start);
        out.append(name, start, at == Text::npos ? Text::npos : at - start);
        if (at == Text::npos) return out;
        start = at + kProfileSuffix.size();
    }
}

bool checkBuddyName(const Text& name) {
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

NewNameFault newProfileNameFault(const Text& name, std::size_t fileNameLimit) {
    if (!checkBuddyName(name)) return NewNameFault::NotPlain;
    // Reading name[0] relies on the check above, which has refused an empty name.
    if (name[0] == u'.') return NewNameFault::Hidden;
    Text file = name;
    file.append(kProfileSuffix);
    // The limit counts bytes, so the name is measured in UTF-8 with its suffix: "ä.bddy" has 6
    // UTF-16 units but 7 bytes.
    if (crypto::utf16ToUtf8(file).size() > app::longestReplaceableName(fileNameLimit))
        return NewNameFault::TooLong;
    return NewNameFault::None;
}

std::u16string_view newNameFaultMessage(NewNameFault fault) {
    switch (fault) {
        case NewNameFault::NotPlain:
            return kInvalidBuddyNameMessage;
        case NewNameFault::Hidden:
            return kHiddenBuddyNameMessage;
        case NewNameFault::TooLong:
            return kLongBuddyNameMessage;
        case NewNameFault::None:
            break;
    }
    return {};
}

std::string profilePath(const Text& name) {
    Text item = name;
    item.append(kProfileSuffix);
    return profileItemPath(item);
}

std::string profileItemPath(const Text& item) {
    return std::string(kProfilesFolder) + "/" + crypto::utf16ToUtf8(item);
}

void setupProfileKeys(app::TTessarn& w) {
    app::FrontEnd& window = w.window();
    // P first: a Pin that is no number fails before anything has changed.
    const std::int32_t pin = app::StrToInt(window.text(Control::Pin));
    const Text salt = profileSalt(pin);
    const std::int32_t iterations = profileIterations(pin);

    const std::uint64_t keysWork = app::profileKeysWork(pin);
    // The first key's share is its iteration count, raised to 0 if negative and capped at the
    // total. The cap keeps the unsigned subtraction for the second key from wrapping to a huge
    // number.
    const std::uint64_t firstKeyWork =
        std::min<std::uint64_t>(keysWork, static_cast<std::uint64_t>(std::max(iterations, 0)));
    {
        crypto::OperationScope step(firstKeyWork);
        window.setText(Control::I,
                       deriveProfileKey(w, iterations, window.text(Control::BddyLstPw), salt, 512));
    }
    {
        crypto::OperationScope step(keysWork - firstKeyWork);
        // The second key takes the first, read back from I, as its password, so the two
        // derivations cannot be swapped.
        window.setText(Control::K,
                       deriveProfileKey(w, iterations, window.text(Control::I), salt, 1024));
    }
    window.setText(Control::Iter, kProfilePim);
    // When Paranoia is already selected this runs nothing, and X1..X6 keep
    // the texts they hold; those then take part in the keys.
    window.setChecked(Control::Default, true);
    // Comes last, because the initialisation works on the I, K, Iter and style set above.
    window.click(Control::Calc);
}

void sealProfile(app::TTessarn& w) {
    const ClassicFormat classic(w);
    app::FrontEnd& window = w.window();
    std::int32_t pin = 0;
    // Tested before the setup, so a refused PIN leaves the controls untouched. A PIN that is no
    // number passes here and fails in the StrToInt of setupProfileKeys.
    if (app::TryStrToInt(window.text(Control::Pin), pin) && !pinIterates(pin)) throw EWeakPin();
    setupProfileKeys(w);
    // Algo7 runs twice and then Algo6 once. openProfile has to mirror this order exactly, and
    // changing it would make existing files unreadable.
    window.setChecked(Control::Algo7, true);
    window.click(Control::Cipher);
    window.click(Control::Cipher);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Cipher);
}

// Undoes sealProfile from the outside in: Algo6 once, then Algo7 twice. There is no PIN test here,
// so that files sealed under a PIN without iterations still open.
void openProfile(app::TTessarn& w) {
    const ClassicFormat classic(w);
    app::FrontEnd& window = w.window();
    setupProfileKeys(w);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Plain);
    window.setChecked(Control::Algo7, true);
    window.click(Control::Plain);
    window.click(Control::Plain);
}

}  // namespace tessarn::contacts
