// What the contact list's operations share: their status texts, the profiles
// folder made before a write, and the refusals they open with.
#pragma once

#include "app/frontend.h"
#include "contacts/profile.h"
#include "core/convert.h"

#include <cstdint>

namespace tessarn::contacts {

inline constexpr const char16_t* kBuddyListUpdated = u"Your buddylist has been updated!";
inline constexpr const char16_t* kBuddyLoaded =
    u"Buddy crypto settings loaded - ready for chatting!";
inline constexpr const char16_t* kWiping = u"Securely Wiping Profile...";
inline constexpr const char16_t* kTaskCompleted = u"Task completed";
inline constexpr const char16_t* kPinTip =
    u"Tipp: the bigger the Pin, the more secure the encryption!";

inline app::Ending refuseBuddyName(app::FrontEnd& window) {
    window.showMessage(Text(kInvalidBuddyNameMessage));
    return app::Ending::Refused;
}

// A Pin that is no number passes here: sealing meets it as the conversion
// error, as before.
inline bool pinIteratesIn(app::FrontEnd& window) {
    std::int32_t pin = 0;
    return !core::TryStrToInt(window.text(app::Control::Pin), pin) || pinIterates(pin);
}

}  // namespace tessarn::contacts
