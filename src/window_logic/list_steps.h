// What the contact list's operations share: their status texts, the profiles
// folder made before a write, and the refusals they open with.
#pragma once

#include "core/convert.h"
#include "window_logic/contact_profile.h"
#include "window_logic/frontend.h"
#include "window_logic/shown_text.h"

#include <cstdint>

namespace tessarn::contacts {

inline constexpr i18n::Text kBuddyListUpdated =
    TESSARN_TEXT("Status", "Your buddylist has been updated!");
inline constexpr i18n::Text kBuddyLoaded =
    TESSARN_TEXT("Status", "Buddy crypto settings loaded - ready for chatting!");
inline constexpr i18n::Text kWiping = TESSARN_TEXT("Status", "Securely Wiping Profile...");
inline constexpr i18n::Text kTaskCompleted = TESSARN_TEXT("Status", "Task completed");
inline constexpr i18n::Text kPinTip =
    TESSARN_TEXT("Status", "Tipp: the bigger the Pin, the more secure the encryption!");

inline app::Ending refuseBuddyName(app::FrontEnd& window) {
    window.showMessage(Text(core::kInvalidBuddyNameMessage));
    return app::Ending::Refused;
}

// A Pin that is no number passes here: sealing meets it as the conversion
// error, as before.
inline bool pinIteratesIn(app::FrontEnd& window) {
    std::int32_t pin = 0;
    return !core::TryStrToInt(window.text(app::Control::Pin), pin) || core::pinIterates(pin);
}

}  // namespace tessarn::contacts
