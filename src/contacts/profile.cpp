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

}  // namespace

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
    if (name[0] == u'.') return NewNameFault::Hidden;
    Text file = name;
    file.append(kProfileSuffix);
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
    window.setText(Control::I,
                   core::firstProfileKey(w.components(), window.text(Control::BddyLstPw), pin));
    window.setText(Control::K,
                   core::secondProfileKey(w.components(), window.text(Control::I), pin));
    window.setText(Control::Iter, Text(core::kProfilePim));
    // When Paranoia is already selected this runs nothing, and X1..X6 keep
    // the texts they hold; those then take part in the keys (the lock's
    // special-character texts).
    window.setChecked(Control::Default, true);
    window.click(Control::Calc);
}

void sealProfile(app::TTessarn& w) {
    app::FrontEnd& window = w.window();
    std::int32_t pin = 0;
    if (app::TryStrToInt(window.text(Control::Pin), pin) && !pinIterates(pin)) throw EWeakPin();
    setupProfileKeys(w);
    window.setChecked(Control::Algo7, true);
    window.click(Control::Cipher);
    window.click(Control::Cipher);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Cipher);
}

void openProfile(app::TTessarn& w) {
    app::FrontEnd& window = w.window();
    setupProfileKeys(w);
    window.setChecked(Control::Algo6, true);
    window.click(Control::Plain);
    window.setChecked(Control::Algo7, true);
    window.click(Control::Plain);
    window.click(Control::Plain);
}

}  // namespace tessarn::contacts
