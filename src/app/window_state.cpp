/*
 * Builds the main window's starting state from constant tables, with no front end involved. Two
 * tables feed it: one gives each control its name by enum position, the other its kind, parent,
 * texts and typing limit by an explicit id. The WindowState constructor copies both into the field
 * records, then sets the few flags that have no column in the table. initialWindowState starts
 * from that result and puts the sample texts over three fields. The tables are constant and
 * shared, while every WindowState owns its copies of the texts, so changing one window's state
 * leaves the next one's start unchanged.
 */
#include "app/window_state.h"

#include "core/keys.h"
#include "core/profile.h"

namespace tessarn::app {
namespace {

// Indexed by the numeric value of Control, so the order must follow the enum exactly:
// Control::Iter is 11, and kNames[11] is "Iter". A control inserted in the middle of the enum
// needs its name at the same place here, or each later control up to the end takes its neighbour's
// name.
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
// Catches a missing or surplus name, since the array takes its size from its initialisers. It
// compares counts only: two swapped names still compile.
static_assert(std::size(kNames) == kControlCount);

// One row of the start table. The members without a default must be given in every row; a row that
// stops early gets an empty hint, an empty cue and a maxLength of 0, which means no limit. The
// pointers refer to string literals and must not be null, because the constructor assigns them to
// Text.
struct Init {
    Control id;
    FieldKind kind;
    Control parent;
    const char16_t* text;
    const char16_t* hint = u"";
    const char16_t* cue = u"";
    int maxLength = 0;
};

// Entry i belongs to the field X(i+1), so kSpecialHint[0] goes to X1. Each entry is two adjacent
// literals joined by the compiler; the comma after the second one ends the entry, and without it
// two hints would merge into one.
constexpr const char16_t* kSpecialHint[] = {
    u"SpecialCharactersField1 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!",
    u"SpecialCharactersField2 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!",
    u"SpecialCharactersField3 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!",
    u"SpecialCharactersField4 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!",
    u"SpecialCharactersField5 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!",
    u"SpecialCharactersField6 - This Field is not beeing saved for security reasons! You can "
    u"change it during runtime!"};

// The range is told to the user here, not enforced: the field's own limits, digitsOnly and
// maxLength, filter and count typed characters and do not look at the value.
constexpr const char16_t* kPinHint =
    u"YOU MUST ENTER AN ADDITIONAL PIN VALUED 1-9999. RECOMMENDED A VALUE BETWEEN 1111-8888.";

using C = Control;
using F = FieldKind;

// Rows find their field by id, so their order is free, unlike that of kNames. The parent column
// also decides which radio buttons exclude one another: Algo1 to Algo7 share CryptoBox, whereas
// VeraCrypt sits directly in the window, outside the group of Default, LUKS and ezmode. AgeFormat
// lies in CryptoBox too, but as a check box it stays independent of the algorithm choice.
const Init kInit[] = {
    {C::Tessarn, F::Window, C::Tessarn, u""},
    {C::KeySetupGroupBox, F::GroupBox, C::Tessarn, u"Key Setup"},
    {C::I, F::Edit, C::KeySetupGroupBox, u"", u"", u"Enter your password here",
     static_cast<int>(core::kKeyInputLimit)},
    {C::K, F::Edit, C::KeySetupGroupBox, u"", u"", u"Enter a Passphrase here",
     static_cast<int>(core::kKeyInputLimit)},
    {C::X1, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[0]},
    {C::X2, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[1]},
    {C::X3, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[2]},
    {C::X4, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[3]},
    {C::X5, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[4]},
    {C::X6, F::Edit, C::KeySetupGroupBox, u" ", kSpecialHint[5]},
    {C::O, F::Edit, C::KeySetupGroupBox, u"O",
     u"THIS IS THE TOP SECRET KEY GENERATED FROM YOUR INPUTS: PASSWORD + PASSPHRASE + 6 SPECIAL "
     u"CHARACTERS + ITERATION COUNT - DON'T SAVE IT! ALWAYS GENERATE IT FRESHLY!"},
    {C::Iter, F::Edit, C::KeySetupGroupBox, u"1337",
     u"THE PIM VALUE SPECIFIES HOW MANY TIMES THE VALUES ARE ITERATED TO GENERATE YOUR KEY. THE "
     u"HIGHER THE NUMBER, THE HARDER IT IS TO BRUTEFORCE. Windows: ~250.000 / Wine+Linux:~2500",
     u"", static_cast<int>(core::kPimDigits)},
    {C::PIM, F::Label, C::KeySetupGroupBox, u"PIM"},
    {C::Calc, F::Button, C::KeySetupGroupBox, u"Initialize Keys"},
    {C::Default, F::RadioButton, C::KeySetupGroupBox, u"Paranoia",
     u"Use maximum size Key for maximum security"},
    {C::LUKS, F::RadioButton, C::KeySetupGroupBox, u"LUKS",
     u"Generate a key with special characters and size best for LUKS encryption"},
    {C::ezmode, F::RadioButton, C::KeySetupGroupBox, u"EasyMode",
     u"Generate a key that can be quickly typed and is still secure"},
    {C::HashSalt1, F::Edit, C::KeySetupGroupBox, u"HashSalt1"},
    {C::HashSalt2, F::Edit, C::KeySetupGroupBox, u"HashSalt2"},
    {C::Status, F::Label, C::KeySetupGroupBox, u"Status"},
    {C::PWLength, F::Label, C::KeySetupGroupBox, u"-"},
    {C::PassphraseLength, F::Label, C::KeySetupGroupBox, u"-"},
    {C::KeysizeLength, F::Label, C::KeySetupGroupBox, u"-"},
    {C::CheckHidePWFields, F::CheckBox, C::KeySetupGroupBox, u"Hide Characters",
     u"NOTICE: For security reasons this function can only be activated once per runtime!"},
    {C::VeraCrypt, F::RadioButton, C::Tessarn, u"VeraCrypt",
     u"Generate a key with special characters and size for VeraCrypt"},
    {C::MessageCrypterGroupBox, F::GroupBox, C::Tessarn, u"Message Crypter"},
    {C::Message, F::Memo, C::MessageCrypterGroupBox, u"Secret Message\r\n\r\n\r\n",
     u"TYPE IN YOUR SECRET MESSAGE HERE. IF YOU WANT TO ENCRYPT YOUR TEXT, WRITE IT DOWN AND "
     u"CLICK ENCRYPT. IF YOU RECEIVED A SECRET MESSAGE, COPY AND PASTE IT WITHOUT SPACES , "
     u"CHOOSE YOUR BUDDY AND CLICK DECRYPT."},
    {C::CryptoBox, F::GroupBox, C::MessageCrypterGroupBox, u"Encryption Options"},
    {C::Algo1, F::RadioButton, C::CryptoBox, u"AES", u"USE AES ENCRYPTION ALGORITHM (EXCELLENT)"},
    {C::Algo2, F::RadioButton, C::CryptoBox, u"TwoFish", u"USE TWOFISH ALGORITHM (VERY GOOD)"},
    {C::Algo3, F::RadioButton, C::CryptoBox, u"Blowfish",
     u"USE BLOWFISH ALGORITHM (VERY FAST&SECURE)"},
    {C::Algo4, F::RadioButton, C::CryptoBox, u"CAST", u"USE CAST ALGORITHM (VERY GOOD)"},
    {C::Algo5, F::RadioButton, C::CryptoBox, u"AES->TwoFish->CAST",
     u"USE CASCADE OF 3 ALGORITHMS AES -> TWOFISH -> CAST (VERY POWERFUL)"},
    {C::Algo6, F::RadioButton, C::CryptoBox, u"CAST->AES->Blowfish",
     u"USE CASCADE OF 3 ALGORITHMS CAST -> AES -> BLOWFISH (VERY POWERFUL)"},
    {C::Algo7, F::RadioButton, C::CryptoBox, u"AES->Blowfish->Twofish",
     u"USE CASCADE OF 3 ALGORITHMS AES -> BLOWFISH -> TWOFISH (EXTREMELY SECURE)"},
    {C::AgeFormat, F::CheckBox, C::CryptoBox, u"age format (authenticated)",
     u"ENCRYPT INTO AGE ARMOR: AUTHENTICATED AND NEW EVERY TIME, READABLE BY ANY AGE CLIENT WITH "
     u"THE KEY AS PASSPHRASE. DECRYPT RECOGNISES AGE ARMOR WHATEVER IS CHECKED."},
    {C::Cipher, F::Button, C::MessageCrypterGroupBox, u"Encrypt",
     u"ENCRYPT THE MESSAGE IN THE TEXT WINDOW"},
    {C::Plain, F::Button, C::MessageCrypterGroupBox, u"Decrypt",
     u"COPY AND PASTE YOUR RECEIVED CRYPTO MESSAGE WITHOUT SPACES, CHOOSE YOUR BUDDY FROM THE "
     u"LIST AND CLICK DECRYPT"},
    {C::Image1, F::Picture, C::MessageCrypterGroupBox, u""},
    {C::BuddylistGroupBox, F::GroupBox, C::Tessarn, u"My Contacts"},
    {C::BuddyList, F::FileList, C::BuddylistGroupBox, u""},
    {C::BuddyNameEdit, F::Edit, C::BuddylistGroupBox, u"Add BuddyName"},
    {C::AddBuddyBtn, F::Button, C::BuddylistGroupBox, u"Add/Update Buddy"},
    {C::DeleteBuddyBtn, F::Button, C::BuddylistGroupBox, u"Wipe Buddy"},
    {C::BddyLstPw, F::Edit, C::BuddylistGroupBox, u"",
     u"Enter your password here to encrypt/decrypt your contact details for this buddy"},
    {C::Pin, F::Edit, C::BuddylistGroupBox, u"Pin", kPinHint, u"",
     static_cast<int>(core::kPinDigits)},
};
// Counts rows only. A doubled id in place of another would pass, and the control left out would
// keep the Field defaults: an unnamed Label with the id Tessarn.
static_assert(std::size(kInit) == kControlCount);

}  // namespace

// Takes real controls only: Count_ would index one past the end, and nothing checks it. The view
// refers to a literal, so it stays valid for the whole run.
std::string_view controlName(Control c) {
    return kNames[static_cast<std::size_t>(c)];
}

// Members not set here keep the defaults of Field, so every control starts unchecked and, apart
// from the exceptions below, enabled and visible.
WindowState::WindowState() {
    for (const Init& init : kInit) {
        Field& f = (*this)[init.id];
        f.id = init.id;
        f.kind = init.kind;
        f.name = controlName(init.id);
        f.parent = init.parent;
        // Set directly, so the typing limits do not apply: Pin starts with the text "Pin" although
        // it is digitsOnly.
        f.text = init.text;
        f.hint = init.hint;
        f.cue = init.cue;
        f.maxLength = init.maxLength;
    }
    (*this)[Control::Iter].digitsOnly = true;
    (*this)[Control::Pin].digitsOnly = true;
    (*this)[Control::Calc].enabled = false;
    // The salt fields still exist as records, with their placeholder texts, while hidden.
    for (Control salt : {Control::HashSalt1, Control::HashSalt2}) {
        (*this)[salt].visible = false;
        (*this)[salt].enabled = false;
    }
    // The two literals are joined at compile time, so TESSARN_VERSION must expand to a string
    // literal; a variable would not compile.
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
