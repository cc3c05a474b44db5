// The window state: every field of the main window as a plain record. Handlers
// read and write it by field; a front end renders it.
#pragma once

#include "core/convert.h"
#include "crypto/secure.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace tessarn::app {

using crypto::Text;

enum class Control {
    // The window itself (container of VeraCrypt and the three group boxes).
    Tessarn,
    // Key Setup
    KeySetupGroupBox,
    I,
    K,
    X1,
    X2,
    X3,
    X4,
    X5,
    X6,
    O,
    Iter,
    PIM,
    Calc,
    Default,
    LUKS,
    ezmode,
    HashSalt1,
    HashSalt2,
    Status,
    PWLength,
    PassphraseLength,
    KeysizeLength,
    CheckHidePWFields,
    VeraCrypt,
    // Message Crypter
    MessageCrypterGroupBox,
    Message,
    CryptoBox,
    Algo1,
    Algo2,
    Algo3,
    Algo4,
    Algo5,
    Algo6,
    Algo7,
    AgeFormat,
    Cipher,
    Plain,
    Image1,
    // My Contacts
    BuddylistGroupBox,
    BuddyList,
    BuddyNameEdit,
    AddBuddyBtn,
    DeleteBuddyBtn,
    BddyLstPw,
    Pin,
    Count_
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::Count_);

/// The six special-character fields X1 .. X6, in order.
inline constexpr std::array<Control, 6> kSpecialCharacterFields = {
    Control::X1, Control::X2, Control::X3, Control::X4, Control::X5, Control::X6};

enum class FieldKind {
    Window,
    GroupBox,
    Edit,
    Memo,
    Label,
    Button,
    RadioButton,
    CheckBox,
    Picture,
    FileList
};
enum class Colour { Window, Red };

struct Field {
    Control id = Control::Tessarn;
    FieldKind kind = FieldKind::Label;
    std::string_view name;              // layout name, also the accessible name
    Control parent = Control::Tessarn;  // radio buttons are exclusive within it
    Text text;                          // text, caption or the memo's whole text
    Text hint;
    Text cue;                 // placeholder shown while the field is empty
    int maxLength = 0;        // 0: no limit (applies to typing only)
    bool digitsOnly = false;  // only digits can be typed
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    char16_t passwordChar = 0;
    Colour colour = Colour::Window;

    /// Whether typing can bring `ch` into the field.
    bool takesTyped(char16_t ch) const { return !digitsOnly || core::isTypedDigit(ch); }

    bool operator==(const Field&) const = default;
};

struct WindowState {
    WindowState();  // every field with its initial value
    Field& operator[](Control c) { return fields[static_cast<std::size_t>(c)]; }
    const Field& operator[](Control c) const { return fields[static_cast<std::size_t>(c)]; }

    std::array<Field, kControlCount> fields;
    // The file list: its items as last read, and the selected one (-1: none).
    std::vector<Text> buddyItems;
    int buddySelected = -1;
    int hintHidePause = 2500;  // ms; FormCreate sets it
    Text caption;              // window caption with the version
    Text bannerLink;           // the banner's https link from the settings; empty: none
    // While memoInBytes is set, the memo is the Windows-1252 text of memoBytes
    // and its field's text is empty: a cipher text keeps the byte form,
    // one byte a character, that Encrypt gives (see RecordFrontEnd::setMemoBytes).
    crypto::Bytes memoBytes;
    bool memoInBytes = false;

    bool operator==(const WindowState&) const = default;
};

/// The sample texts that fill I, K and BddyLstPw at start; they come from the
/// settings file (see settings.h).
struct SampleTexts {
    Text password, passphrase, buddyListPassword;
};
WindowState initialWindowState(const SampleTexts& samples);

std::string_view controlName(Control c);
/// Memo texts are lines joined by CR LF.
inline constexpr std::u16string_view kLineBreak = u"\r\n";

}  // namespace tessarn::app
