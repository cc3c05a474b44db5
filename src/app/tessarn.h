// TTessarn, the main window: the window state (through its front end), the
// twelve crypto component instances, the unit-level values and the handlers.
#pragma once

#include "app/frontend.h"
#include "app/unit1.h"
#include "crypto/cipher.h"
#include "crypto/ezrand.h"
#include "crypto/hash.h"
#include "crypto/pbkdf.h"

#include <string>

namespace tessarn::app {

class TTessarn : public EventSink {
public:
    /// Creates the component instances with their design-time settings and runs FormCreate.
    TTessarn(FrontEnd& window, Unit1& unit);
    ~TTessarn() override;

    void dispatch(Control c, Event e) override;
    void userEvent(Control c, Event e) override;
    EventOutcome handleUserEvent(Control c, Event e) override;
    bool isLongEvent(Control c, Event e) const override;

    FrontEnd& window() { return m_window; }
    Unit1& unit() { return m_unit; }

    // The handlers. The long ones (the event table marks them: they can take
    // seconds) return how they ended; what they raise is a failure.

    // Shell
    void FormCreate();
    void IChange();
    void KChange();
    void CheckHidePWFieldsClick();
    void Image1Click();
    // Key generation
    Ending CalcClick();
    void DefaultClick();
    void LUKSClick();
    void VeraCryptClick();
    void ezmodeClick();
    // Message crypter
    Ending CipherClick();
    Ending PlainClick();
    void Algo1Click();
    void Algo2Click();
    void Algo3Click();
    void Algo4Click();
    void Algo5Click();
    void Algo6Click();
    void Algo7Click();
    void AgeFormatClick();
    void MessageDblClick();
    // Contacts
    Ending AddBuddyBtnClick();
    void BuddyListClick();
    Ending BuddyListDblClick();
    Ending DeleteBuddyBtnClick();
    void BddyLstPwClick();
    void PinChange();
    /// Warns, once per run, when group or others may read the profiles
    /// folder; every profile operation calls it before it reads or writes there.
    void noticeProfilesFolder();

    // The component instances of the window.
    crypto::TipcHash Prehash1, Prehash2, ipcHash1, ipcHash2, ipcHash3;
    crypto::TipcPBKDF ipcPBKDF, PBKDFBuddy;
    crypto::TipcAES AES;
    crypto::TipcTwofish Twofish;
    crypto::TipcBlowfish Blowfish;
    crypto::TipcCAST CAST;
    crypto::TipcEzRand ipcEzRand;

    /// False while the contacts seal or open a profile: a profile keeps the
    /// seven choices' format whatever the age box says and whatever the
    /// file holds.
    bool ageFormatInUse = true;

private:
    void createComponents();
    /// Before a user's Encrypt: asks whether characters the code page lacks
    /// may arrive as "?"; false when the user says no.
    bool confirmLostCharacters();
    /// Encrypt and Decrypt in the age format (the box, or armor in the memo).
    Ending encryptAge();
    Ending decryptAge();
    bool usesAgeToEncrypt() const;
    bool memoHoldsArmor() const;

    FrontEnd& m_window;
    Unit1& m_unit;
    bool m_profilesFolderWarned = false;
};

/// Texts as a user sees them in message boxes: the exception's message.
Text messageOf(const std::exception& e);

}  // namespace tessarn::app
