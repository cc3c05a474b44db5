// "Add/Update Buddy": the user's key inputs through "Initialize Keys", then
// the record of them sealed with the profile's own keys and written to the
// buddy's file.
#include "core/contacts_folder.h"
#include "core/convert.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/files.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"
#include "window_logic/list_steps.h"
#include "window_logic/profile_steps.h"
#include "window_logic/tessarn.h"

#include <filesystem>

namespace tessarn::app {
namespace {

using contacts::kBuddyListUpdated;

// Every field read once at the press and the refusals made on what was
// read; the user's keys, the core's sealing on them and the file's bytes
// saved, all off the window's thread; then the window written as the steps
// would have left it. A failure before the bytes are saved writes what the
// steps reached and clears the memo, which the user's text left.
class AddBuddy final : public HandlerWork {
public:
    explicit AddBuddy(TTessarn& t) : m_t(t) {}
    ~AddBuddy() override {
        for (Text* field : {&m_record.password, &m_record.passphrase, &m_record.pim})
            crypto::wipe(*field);
    }
    AddBuddy(const AddBuddy&) = delete;
    AddBuddy& operator=(const AddBuddy&) = delete;

    bool start() override {
        FrontEnd& w = m_t.window();
        m_user.in = keygen::keyInputsOf(w);
        // The same check, with the same text, as "Initialize Keys" opens with.
        if (!core::keyInputsLongEnough(m_user.in.password, m_user.in.passphrase))
            return refuse(core::kTooShortMessage);
        if (!m_t.unit().KeysInitialized) return false;
        const Text buddyListPassword = w.text(Control::BddyLstPw);
        if (!core::buddyListPasswordLongEnough(buddyListPassword)) {
            // Red while the box explains why, not only after it is closed.
            w.setColour(Control::BddyLstPw, Colour::Red);
            return refuse(core::kShortBuddyListPassword);
        }
        const Text pin = w.text(Control::Pin);
        if (!core::pinAcceptedForSealing(pin)) {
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
        if (!keygen::keyInputsAccepted(m_t, m_user.in)) return false;
        m_user.run.material = keyMaterialOf(m_t);
        m_record = {m_user.in.password, m_user.in.passphrase, m_user.in.pim,
                    unitText(m_t.unit().KeyStyleCode)};
        m_pin = core::numberOr(pin, 0);
        m_steps.read(buddyListPassword, pin, m_user.in);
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
                core::profileSealWork(m_pin, core::profileRecordLength(m_record)));
        FrontEnd& w = m_t.window();
        keygen::runKeys(m_t.components(), m_user.in, m_user.run);
        m_userKeysDone = true;
        showStatus(w, i18n::tr16(keygen::kHashingCompleted));
        m_steps.setPrevious(m_user.run.material);
        m_steps.seal(m_t.components(), m_record,
                     [&](std::u16string_view text) { showStatus(w, text); });
        save();
    }
    void reached() override {
        keygen::showKeyRun(m_t, m_user.in, m_user.run);
        if (!m_userKeysDone) return;
        // A failed write: the memo shows the sealed text, as the steps left it.
        m_steps.write(m_t, m_sealed);
        if (m_sealed) {
            m_t.window().setText(Control::BuddyNameEdit, m_name);
            return;
        }
        m_t.window().clearMemo();
    }
    Ending done() override {
        FrontEnd& w = m_t.window();
        keygen::showKeyRun(m_t, m_user.in, m_user.run);
        m_steps.write(m_t, false);
        w.setText(Control::BuddyNameEdit, m_name);
        w.refreshBuddyList();
        w.setText(Control::Status, shown(kBuddyListUpdated));
        w.clearMemo();
        return Ending::Done;
    }

private:
    bool refuse(std::u16string_view message) {
        m_t.window().showMessage(Text(message));
        m_t.unit().KeysInitialized = false;
        return false;
    }
    // The sealed bytes saved under the path read at the press: to a
    // temporary file, flushed and renamed over the old profile, so a failed
    // write leaves the old profile as it was.
    void save() {
        // A cancel until here changes nothing; a write once begun is not cut.
        crypto::checkCancelled(crypto::currentObserver());
        m_sealed = true;
        static_cast<void>(core::makePrivateFolders(m_folder));
        core::writeFileReplacing(m_path, m_steps.message());
    }

    TTessarn& m_t;
    Text m_name;
    std::int32_t m_pin = 0;  // for the plan only
    // Where the profile goes, as the window's front end places it.
    std::filesystem::path m_folder, m_path;
    struct {
        core::KeyInputs in;
        core::KeyRun run;
    } m_user;
    core::ProfileRecord m_record;
    bool m_userKeysDone = false, m_sealed = false;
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
