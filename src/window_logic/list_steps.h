// What the contact list's operations share: their status texts, the profiles
// folder made before a write, and the refusals they open with.
#pragma once

#include "core/buddy_names.h"
#include "core/profile.h"
#include "window_logic/frontend.h"
#include "window_logic/shown_text.h"

namespace tessarn::contacts {

using crypto::Text;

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

}  // namespace tessarn::contacts
