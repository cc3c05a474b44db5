// "Add/Update Buddy": the user's key inputs through "Initialize Keys", then
// the record of them sealed with the profile's own keys and written to the
// buddy's file.
#include "core/contacts_folder.h"
#include "core/convert.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/files.h"
#include "crypto/operation.h"
#include "window_logic/contact_profile.h"
#include "window_logic/keys.h"
#include "window_logic/list_steps.h"
#include "window_logic/profile_steps.h"
#include "window_logic/tessarn.h"

#include <filesystem>

namespace tessarn::app {
namespace {

using contacts::kBuddyListUpdated;

// The checks, the key inputs and what the profile's steps take read at the
// press; the user's keys, the profile's keys and the nine layers computed on
// them, and the sealed text saved, all off the window's thread; then the
// window written as the steps would have left it. A failure before the
// layers are through writes what the steps reached and clears the memo,
// which may hold the plain record (password and passphrase).
class AddBuddy final : public HandlerWork {
public:
    explicit AddBuddy(TTessarn& t) : m_t(t) {}

    bool start() override {
        FrontEnd& w = m_t.window();
        // The same check, with the same text, as "Initialize Keys" opens with.
        if (!keygen::keyInputsLongEnough(m_t)) return false;
        if (!m_t.unit().KeysInitialized) return false;
        if (!core::buddyListPasswordLongEnough(w.text(Control::BddyLstPw))) {
            // Red while the box explains why, not only after it is closed.
            w.setColour(Control::BddyLstPw, Colour::Red);
            w.showMessage(Text(core::kShortBuddyListPassword));
            m_t.unit().KeysInitialized = false;
            return false;
        }
        if (!contacts::pinIteratesIn(w)) {
            w.showMessage(Text(core::kPinTooSmallMessage));
            w.setColour(Control::Pin, Colour::Red);
            m_t.unit().KeysInitialized = false;
            return false;
        }
        // The name is checked here, after the refusals that keep their own
        // order and effects and before "Initialize Keys": from that step on
        // the window is overwritten (keys, memo, the profile keys in I and
        // K), so a name refused any later would leave the user's state half
        // replaced.
        m_name = core::normaliseBuddyName(w.text(Control::BuddyNameEdit));
        const auto fault =
            core::newProfileNameFault(m_name, w.fileNameLimit(core::kProfilesFolder));
        if (fault != core::NewNameFault::None) {
            w.showMessage(Text(core::newNameFaultMessage(fault)));
            return false;
        }
        m_user.in = keygen::keyInputsOf(w);
        if (!keygen::keyInputsAccepted(m_t, m_user.in)) return false;
        m_user.run.material = keyMaterialOf(m_t);
        *m_record = core::profileRecord(m_user.in.password, m_user.in.passphrase, m_user.in.pim,
                                        unitText(m_t.unit().KeyStyleCode));
        m_pin = w.text(Control::Pin);
        m_steps.read(m_t);
        m_folder = w.filePath(core::kProfilesFolder);
        m_path = w.filePath(core::profilePath(m_name));
        w.showWorkStatus(shown(keygen::kStartingCalculations));
        // Before anything is written there. The folder itself is made only
        // when the profile is: an add that fails leaves no folder behind.
        m_t.noticeProfilesFolder();
        return true;
    }
    void run() override {
        crypto::OperationScope operation(
            i18n::arg(i18n::tr16("Operation", "Adding buddy '%1'"), {m_name}),
            core::calcWork(core::numberOr(m_user.in.pim, 0)) +
                core::profileSealWork(core::numberOr(m_pin, 0), m_record->size()));
        FrontEnd& w = m_t.window();
        keygen::runKeys(m_t.components(), m_user.in, m_user.run);
        m_userKeysDone = true;
        showStatus(w, i18n::tr16(keygen::kHashingCompleted));
        *m_message = crypto::textToBytes(*m_record, m_t.components().AES.codePage());
        m_steps.run(m_t, m_user.run.material, *m_message,
                    [&](std::u16string_view text) { showStatus(w, text); });
        save();
    }
    void reached() override {
        keygen::showKeyRun(m_t, m_user.in, m_user.run);
        if (!m_userKeysDone) return;
        m_steps.write(m_t, *m_message);
        // A failed write: the memo holds the sealed text, as the steps left it.
        if (m_sealed) {
            m_t.window().setText(Control::BuddyNameEdit, m_name);
            return;
        }
        m_t.window().clearMemo();
    }
    Ending done() override {
        FrontEnd& w = m_t.window();
        keygen::showKeyRun(m_t, m_user.in, m_user.run);
        m_steps.write(m_t, *m_message);
        w.setText(Control::BuddyNameEdit, m_name);
        w.refreshBuddyList();
        w.setText(Control::Status, shown(kBuddyListUpdated));
        w.clearMemo();
        return Ending::Done;
    }

private:
    // The sealed text as the memo would show it, saved under the path read at
    // the press: to a temporary file, flushed and renamed over the old
    // profile, so a failed write leaves the old profile as it was.
    void save() {
        const crypto::Bytes file =
            core::encodeMemoText(crypto::bytesToText(*m_message, m_t.components().AES.codePage()));
        // A cancel until here changes nothing; a write once begun is not cut.
        crypto::checkCancelled(crypto::currentObserver());
        m_sealed = true;
        static_cast<void>(core::makePrivateFolders(m_folder));
        core::writeFileReplacing(m_path, file);
    }

    TTessarn& m_t;
    Text m_name, m_pin;
    // Where the profile goes, as the window's front end places it.
    std::filesystem::path m_folder, m_path;
    struct {
        core::KeyInputs in;
        core::KeyRun run;
    } m_user;
    bool m_userKeysDone = false, m_sealed = false;
    crypto::Wiped<Text> m_record;
    crypto::Wiped<crypto::Bytes> m_message;
    contacts::ProfileSteps m_steps{true};
};

}  // namespace

std::unique_ptr<HandlerWork> TTessarn::addBuddyWork() {
    return std::make_unique<AddBuddy>(*this);
}

Ending TTessarn::AddBuddyBtnClick() {
    const std::unique_ptr<HandlerWork> work = addBuddyWork();
    return runWhole(*work);
}

}  // namespace tessarn::app
