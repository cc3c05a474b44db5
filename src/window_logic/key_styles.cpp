// The four key-style buttons: their status texts, and the presets of the core.
#include "window_logic/keys.h"

namespace tessarn::keygen {

using core::KeyStyle;
using core::presetOf;

// selectKeyStyle looks rows up by the numeric value of KeyStyle, so a row moved or inserted out of
// the enumerators' order would give a button another style's presets. Codes and presets come from
// presetOf, which keeps them the same as the core's; only button and status are set here.
const std::array<KeyStyleInfo, 4> kKeyStyles = {{
    {app::Control::Default, presetOf(core::KeyStyle::Paranoia).code,
     TESSARN_TEXT("Status", "You selected Paranoid special characters. Good choice!"),
     presetOf(core::KeyStyle::Paranoia).presets},
    {app::Control::LUKS, presetOf(core::KeyStyle::LUKS).code,
     TESSARN_TEXT("Status", "You selected special characters for LUKS compatibility."),
     presetOf(core::KeyStyle::LUKS).presets},
    {app::Control::VeraCrypt, presetOf(core::KeyStyle::VeraCrypt).code,
     TESSARN_TEXT("Status", "You selected special characters for VeryCrypt."),
     presetOf(core::KeyStyle::VeraCrypt).presets},
    {app::Control::ezmode, presetOf(core::KeyStyle::EasyMode).code,
     TESSARN_TEXT("Status", "You selected special characters for ezmode. Lazy dog!"),
     presetOf(core::KeyStyle::EasyMode).presets},
}};

}  // namespace tessarn::keygen
