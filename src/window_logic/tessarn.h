// TTessarn, the main window: the window state (through its front end), the
// crypto component instances, the unit-level values and the handlers.
#pragma once

#include "age/age.h"
#include "core/components.h"
#include "core/keys.h"
#include "core/profile_wipe.h"
#include "window_logic/frontend.h"
#include "window_logic/unit1.h"

#include <functional>
#include <memory>
#include <string>

namespace tessarn::app {

/// The parts on the calling thread, as one handler: a failure propagates.
Ending runWhole(HandlerWork& work);

class TTessarn : public EventSink {
public:
    /// Creates the component instances with their design-time settings (or
    /// works with the given set, which must outlive the window) and runs
    /// FormCreate.
    TTessarn(FrontEnd& window, Unit1& unit, core::Components* components = nullptr);
    ~TTessarn() override;

    void dispatch(Control c, Event e) override;
    EventOutcome handleUserEvent(Control c, Event e) override;
    /// Every long handler's work in parts.
    std::unique_ptr<LongWork> longWorkOf(Control c, Event e) override;

    FrontEnd& window() { return m_window; }
    Unit1& unit() { return m_unit; }
    core::Components& components() { return m_components; }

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
    /// The command line names profiles by their file names, which may hold
    /// anything but "/": with this set, load and wipe take every name of a
    /// file in the profiles folder. The window keeps to plain names.
    void setTakesAnyProfileName(bool takes) { m_takesAnyProfileName = takes; }
    /// What "Wipe Buddy" does between its steps: the plain pauses unless a
    /// test passes in its own (which must outlive the window's wipes).
    void setWipeSteps(core::WipeSteps& steps) { m_wipeSteps = &steps; }
    core::WipeSteps& wipeSteps() { return *m_wipeSteps; }

private:
    friend class LongWork;
    /// Runs f as a user's event: how it ended, what it raised as the box
    /// text; a cancel puts the unit-level values back.
    EventOutcome guarded(Control c, Event e, const std::function<Ending()>& f);

    FrontEnd& m_window;
    Unit1& m_unit;
    std::unique_ptr<core::Components> m_ownComponents;
    core::Components& m_components;

public:
    /// The generator a wipe's random passes take, by the window's name for it.
    crypto::TipcEzRand& ipcEzRand;

    /// Whether Encrypt makes age armor (the box checked), and whether the
    /// memo holds armor for Decrypt (its first non-blank line).
    bool usesAgeToEncrypt() const;
    bool memoHoldsArmor() const;
    /// The key stretching of an age Decrypt: the format's own when empty (a
    /// test passes one that holds at a pause point). A cancel ends it at once
    /// either way.
    age::Stretch ageStretch;

private:
    /// Before a user's Encrypt: asks whether characters the code page lacks
    /// may arrive as "?"; false when the user says no.
    bool confirmLostCharacters();
    /// Whether load and wipe take the name (a list item or a typed name).
    bool takesName(const Text& name) const;
    /// The parts of "Add/Update Buddy" (contact_add.cpp), of loading
    /// a buddy (contact_load.cpp) and of "Wipe Buddy"
    /// (contact_list.cpp).
    std::unique_ptr<HandlerWork> addBuddyWork();
    std::unique_ptr<HandlerWork> loadBuddyWork();
    std::unique_ptr<HandlerWork> wipeProfileWork();
    bool m_profilesFolderWarned = false;
    bool m_takesAnyProfileName = false;
    core::WipeSteps* m_wipeSteps = &core::plainWipeSteps();
};

/// The key material the window holds: O, the two salts and the sub-keys.
core::KeyMaterial keyMaterialOf(TTessarn& window);

/// The parts of "Initialize Keys" (key_handlers.cpp) and of Encrypt or
/// Decrypt (message_handlers.cpp).
std::unique_ptr<HandlerWork> initializeKeysWork(TTessarn& t);
std::unique_ptr<HandlerWork> messageWork(TTessarn& t, bool encrypt);
/// Encrypt into age armor, or Decrypt of armor, in the same parts.
std::unique_ptr<HandlerWork> ageWork(TTessarn& t, bool encrypt);

/// Texts as a user sees them in message boxes: the exception's message.
Text messageOf(const std::exception& e);

}  // namespace tessarn::app
