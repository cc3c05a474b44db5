/*
 * Builds the record the main window starts from, before any handler or front end touches it. A
 * constant table gives each control its kind, parent and first texts, and a second one gives the
 * names. The constructor copies both into the field array, then sets what no row can express:
 * digit-only input, the locked button, the hidden salts and the numbered hints. The function at
 * the end lays the sample texts over such a state. Nothing here draws or handles events, and each
 * state is a value of its own that shares only the constant tables.
 */
#include "window_logic/window_state.h"

#include "core/keys.h"
#include "core/profile.h"
#include "i18n/translate.h"
#include "window_logic/shown_text.h"

namespace tessarn::app {
namespace {

// The position is the key: a name must stand at the index of its Control value, so Control::I, the
// third enumerator with value 2, finds the third string, "I". A control added in the middle of the
// enum needs its name at the same place here, or each later control takes its neighbour's name.
constexpr std::string_view kNames[] = {"Tessarn",
                                       "KeySetupGroupBox",
                                       "I",
                                       "K",
                                       "X1",
                                       "X2",
                                       "X3",
                                       "X4",
                                       "X5",
                                       "X6",
                                       "O",
                                       "Iter",
                                       "PIM",
                                       "Calc",
                                       "Default",
                                       "LUKS",
                                       "ezmode",
                                       "HashSalt1",
                                       "HashSalt2",
                                       "Status",
                                       "PWLength",
                                       "PassphraseLength",
                                       "KeysizeLength",
                                       "CheckHidePWFields",
                                       "VeraCrypt",
                                       "MessageCrypterGroupBox",
                                       "Message",
                                       "CryptoBox",
                                       "Algo1",
                                       "Algo2",
                                       "Algo3",
                                       "Algo4",
                                       "Algo5",
                                       "Algo6",
                                       "Algo7",
                                       "AgeFormat",
                                       "Cipher",
                                       "Plain",
                                       "Image1",
                                       "BuddylistGroupBox",
                                       "BuddyList",
                                       "BuddyNameEdit",
                                       "AddBuddyBtn",
                                       "DeleteBuddyBtn",
                                       "BddyLstPw",
                                       "Pin"};
// The array takes its length from the list, so a forgotten or extra name stops the build. The
// order is not checked, and two swapped names still compile.
static_assert(std::size(kNames) == kControlCount);

// A field's first state. Captions and hints are marked for translation and
// shown in the language in use; an edit's or the memo's default contents and
// the cue texts stay as they are, whatever the language: the contents are
// key-derivation inputs, and the cues are shown in their place.
struct Init {
    // Designated initializers must follow the declaration order, so moving a member here means
    // reordering the rows that set it.
    Control id;
    FieldKind kind;
    // A row that left this out would still compile and get the zero value, Control::Tessarn, which
    // puts the field directly in the window. For a radio button the parent also decides which
    // others it excludes.
    Control parent;
    i18n::Text caption = {};
    // Used only when the row has no caption. Never null, as a Text is built straight from it; a
    // row that gives neither leaves the field's text empty.
    const char16_t* contents = u"";
    i18n::Text hint = {};
    const char16_t* cue = u"";
    int maxLength = 0;
};

// One hint for the six fields, with the field's number.
constexpr i18n::Text kSpecialHint =
    TESSARN_TEXT("Window",
                 "SpecialCharactersField%1 - This Field is not beeing saved for security reasons! "
                 "You can change it during runtime!");

using C = Control;
using F = FieldKind;

// Rows are found by their id, not by position, so their order is free, but each control needs
// exactly one. VeraCrypt is a child of the window while Default, LUKS and ezmode sit in
// KeySetupGroupBox, so exclusion by parent does not link it to those three. X1 to X6 start as one
// space, which is not the same as empty for key derivation. Limits apply to typing only, which is
// why Pin can start with the word "Pin" although it takes digits.
const Init kInit[] = {
    {.id = C::Tessarn, .kind = F::Window, .parent = C::Tessarn},
    {.id = C::KeySetupGroupBox,
     .kind = F::GroupBox,
     .parent = C::Tessarn,
     .caption = TESSARN_TEXT("Window", "Key Setup")},
    {.id = C::I,
     .kind = F::Edit,
     .parent = C::KeySetupGroupBox,
     .cue = u"Enter your password here",
     .maxLength = static_cast<int>(core::kKeyInputLimit)},
    {.id = C::K,
     .kind = F::Edit,
     .parent = C::KeySetupGroupBox,
     .cue = u"Enter a Passphrase here",
     .maxLength = static_cast<int>(core::kKeyInputLimit)},
    {.id = C::X1, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::X2, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::X3, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::X4, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::X5, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::X6, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u" "},
    {.id = C::O,
     .kind = F::Edit,
     .parent = C::KeySetupGroupBox,
     .contents = u"O",
     .hint = TESSARN_TEXT("Window",
                          "THIS IS THE TOP SECRET KEY GENERATED FROM YOUR INPUTS: PASSWORD + "
                          "PASSPHRASE + 6 SPECIAL CHARACTERS + ITERATION COUNT - DON'T SAVE IT! "
                          "ALWAYS GENERATE IT FRESHLY!")},
    {.id = C::Iter,
     .kind = F::Edit,
     .parent = C::KeySetupGroupBox,
     .contents = u"1337",
     .hint = TESSARN_TEXT("Window",
                          "THE PIM VALUE SPECIFIES HOW MANY TIMES THE VALUES ARE ITERATED TO "
                          "GENERATE YOUR KEY. THE HIGHER THE NUMBER, THE HARDER IT IS TO "
                          "BRUTEFORCE. Windows: ~250.000 / Wine+Linux:~2500"),
     .maxLength = static_cast<int>(core::kPimDigits)},
    {.id = C::PIM,
     .kind = F::Label,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "PIM")},
    {.id = C::Calc,
     .kind = F::Button,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "Initialize Keys")},
    {.id = C::Default,
     .kind = F::RadioButton,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "Paranoia"),
     .hint = TESSARN_TEXT("Window", "Use maximum size Key for maximum security")},
    {.id = C::LUKS,
     .kind = F::RadioButton,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "LUKS"),
     .hint = TESSARN_TEXT("Window",
                          "Generate a key with special characters and size best for LUKS "
                          "encryption")},
    {.id = C::ezmode,
     .kind = F::RadioButton,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "EasyMode"),
     .hint =
         TESSARN_TEXT("Window", "Generate a key that can be quickly typed and is still secure")},
    {.id = C::HashSalt1, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u"HashSalt1"},
    {.id = C::HashSalt2, .kind = F::Edit, .parent = C::KeySetupGroupBox, .contents = u"HashSalt2"},
    {.id = C::Status,
     .kind = F::Label,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "Status")},
    {.id = C::PWLength, .kind = F::Label, .parent = C::KeySetupGroupBox, .contents = u"-"},
    {.id = C::PassphraseLength, .kind = F::Label, .parent = C::KeySetupGroupBox, .contents = u"-"},
    {.id = C::KeysizeLength, .kind = F::Label, .parent = C::KeySetupGroupBox, .contents = u"-"},
    {.id = C::CheckHidePWFields,
     .kind = F::CheckBox,
     .parent = C::KeySetupGroupBox,
     .caption = TESSARN_TEXT("Window", "Hide Characters"),
     .hint = TESSARN_TEXT("Window",
                          "NOTICE: For security reasons this function can only be activated once "
                          "per runtime!")},
    {.id = C::VeraCrypt,
     .kind = F::RadioButton,
     .parent = C::Tessarn,
     .caption = TESSARN_TEXT("Window", "VeraCrypt"),
     .hint =
         TESSARN_TEXT("Window", "Generate a key with special characters and size for VeraCrypt")},
    {.id = C::MessageCrypterGroupBox,
     .kind = F::GroupBox,
     .parent = C::Tessarn,
     .caption = TESSARN_TEXT("Window", "Message Crypter")},
    {.id = C::Message,
     .kind = F::Memo,
     .parent = C::MessageCrypterGroupBox,
     .contents = u"Secret Message\r\n\r\n\r\n",
     .hint = TESSARN_TEXT("Window",
                          "TYPE IN YOUR SECRET MESSAGE HERE. IF YOU WANT TO ENCRYPT YOUR TEXT, "
                          "WRITE IT DOWN AND CLICK ENCRYPT. IF YOU RECEIVED A SECRET MESSAGE, COPY "
                          "AND PASTE IT WITHOUT SPACES , CHOOSE YOUR BUDDY AND CLICK DECRYPT.")},
    {.id = C::CryptoBox,
     .kind = F::GroupBox,
     .parent = C::MessageCrypterGroupBox,
     .caption = TESSARN_TEXT("Window", "Encryption Options")},
    {.id = C::Algo1,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "AES"),
     .hint = TESSARN_TEXT("Window", "USE AES ENCRYPTION ALGORITHM (EXCELLENT)")},
    {.id = C::Algo2,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "TwoFish"),
     .hint = TESSARN_TEXT("Window", "USE TWOFISH ALGORITHM (VERY GOOD)")},
    {.id = C::Algo3,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "Blowfish"),
     .hint = TESSARN_TEXT("Window", "USE BLOWFISH ALGORITHM (VERY FAST&SECURE)")},
    {.id = C::Algo4,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "CAST"),
     .hint = TESSARN_TEXT("Window", "USE CAST ALGORITHM (VERY GOOD)")},
    {.id = C::Algo5,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "AES->TwoFish->CAST"),
     .hint = TESSARN_TEXT("Window",
                          "USE CASCADE OF 3 ALGORITHMS AES -> TWOFISH -> CAST (VERY POWERFUL)")},
    {.id = C::Algo6,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "CAST->AES->Blowfish"),
     .hint = TESSARN_TEXT("Window",
                          "USE CASCADE OF 3 ALGORITHMS CAST -> AES -> BLOWFISH (VERY POWERFUL)")},
    {.id = C::Algo7,
     .kind = F::RadioButton,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "AES->Blowfish->Twofish"),
     .hint = TESSARN_TEXT("Window",
                          "USE CASCADE OF 3 ALGORITHMS AES -> BLOWFISH -> TWOFISH (EXTREMELY "
                          "SECURE)")},
    {.id = C::AgeFormat,
     .kind = F::CheckBox,
     .parent = C::CryptoBox,
     .caption = TESSARN_TEXT("Window", "age format (authenticated)"),
     .hint = TESSARN_TEXT("Window",
                          "ENCRYPT INTO AGE ARMOR: AUTHENTICATED AND NEW EVERY TIME, READABLE BY "
                          "ANY AGE CLIENT WITH THE KEY AS PASSPHRASE. DECRYPT RECOGNISES AGE "
                          "ARMOR WHATEVER IS CHECKED.")},
    {.id = C::Cipher,
     .kind = F::Button,
     .parent = C::MessageCrypterGroupBox,
     .caption = TESSARN_TEXT("Window", "Encrypt"),
     .hint = TESSARN_TEXT("Window", "ENCRYPT THE MESSAGE IN THE TEXT WINDOW")},
    {.id = C::Plain,
     .kind = F::Button,
     .parent = C::MessageCrypterGroupBox,
     .caption = TESSARN_TEXT("Window", "Decrypt"),
     .hint = TESSARN_TEXT("Window",
                          "COPY AND PASTE YOUR RECEIVED CRYPTO MESSAGE WITHOUT SPACES, CHOOSE YOUR "
                          "BUDDY FROM THE LIST AND CLICK DECRYPT")},
    {.id = C::Image1, .kind = F::Picture, .parent = C::MessageCrypterGroupBox},
    {.id = C::BuddylistGroupBox,
     .kind = F::GroupBox,
     .parent = C::Tessarn,
     .caption = TESSARN_TEXT("Window", "My Contacts")},
    {.id = C::BuddyList, .kind = F::FileList, .parent = C::BuddylistGroupBox},
    {.id = C::BuddyNameEdit,
     .kind = F::Edit,
     .parent = C::BuddylistGroupBox,
     .contents = u"Add BuddyName"},
    {.id = C::AddBuddyBtn,
     .kind = F::Button,
     .parent = C::BuddylistGroupBox,
     .caption = TESSARN_TEXT("Window", "Add/Update Buddy")},
    {.id = C::DeleteBuddyBtn,
     .kind = F::Button,
     .parent = C::BuddylistGroupBox,
     .caption = TESSARN_TEXT("Window", "Wipe Buddy")},
    {.id = C::BddyLstPw,
     .kind = F::Edit,
     .parent = C::BuddylistGroupBox,
     .hint = TESSARN_TEXT("Window",
                          "Enter your password here to encrypt/decrypt your contact details for "
                          "this buddy")},
    {.id = C::Pin,
     .kind = F::Edit,
     .parent = C::BuddylistGroupBox,
     .contents = u"Pin",
     .hint = TESSARN_TEXT("Window",
                          "YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A VALUE "
                          "BETWEEN 1111-8888."),
     .maxLength = static_cast<int>(core::kPinDigits)},
};
// Compares counts only: a row entered twice in place of another control's would pass, and the
// control left out would keep the defaults of Field, a Label with the id Tessarn and no name.
static_assert(std::size(kInit) == kControlCount);

}  // namespace

// Takes a real control; Count_ lies one past the last name. The view points at a string literal,
// so it stays valid for the whole run and copies of a Field can share it.
std::string_view controlName(Control c) {
    return kNames[static_cast<std::size_t>(c)];
}

// The table loop must run first, because it overwrites the text and hint of each field it visits;
// the exceptions below then change single members. Captions and hints are translated once, here,
// so a state keeps the language it was built in. No radio button or check box is checked at this
// point, and Calc stays disabled until other code enables it.
WindowState::WindowState() {
    for (const Init& init : kInit) {
        Field& f = (*this)[init.id];
        f.id = init.id;
        f.kind = init.kind;
        f.name = controlName(init.id);
        f.parent = init.parent;
        // A caption with a source goes through translation; without one the contents are taken as
        // they stand. Calc therefore shows "Initialize Keys" in the user's language, while Iter
        // gets "1337" and PWLength gets "-" in every language.
        f.text = init.caption.source ? shown(init.caption) : Text(init.contents);
        f.hint = init.hint.source ? shown(init.hint) : Text();
        f.cue = init.cue;
        f.maxLength = init.maxLength;
    }
    (*this)[Control::Iter].digitsOnly = true;
    (*this)[Control::Pin].digitsOnly = true;
    (*this)[Control::Calc].enabled = false;
    // The salts are kept as ordinary fields so that handlers can read and write their text like
    // any other, but the user neither sees nor edits them.
    for (Control salt : {Control::HashSalt1, Control::HashSalt2}) {
        (*this)[salt].visible = false;
        (*this)[salt].enabled = false;
    }
    // The rows of X1 to X6 carry no hint, so the loop above left theirs empty. The digit comes
    // from the position in kSpecialCharacterFields: n = 0 gives "1" for X1 and n = 5 gives "6" for
    // X6. Adding n to a character works for up to nine fields; a tenth would need a real number
    // conversion.
    for (std::size_t n = 0; n < kSpecialCharacterFields.size(); ++n)
        (*this)[kSpecialCharacterFields[n]].hint =
            filled(i18n::tr16(kSpecialHint), {Text(1, static_cast<char16_t>(u'1' + n))});
    // The two literals are joined at compile time, so TESSARN_VERSION must be a string literal,
    // not a variable. This is the member of the state itself; the text of the Tessarn field stays
    // empty, as its row gives none.
    caption = u"Tessarn " TESSARN_VERSION;
}

WindowState initialWindowState(const SampleTexts& samples) {
    WindowState s;
    s[Control::I].text = samples.password;
    s[Control::K].text = samples.passphrase;
    s[Control::BddyLstPw].text = samples.buddyListPassword;
    return s;
}

}  // namespace tessarn::app
