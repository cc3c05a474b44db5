// The contact list: add or update, select, load and wipe buddy profiles.
#include "core/buddy_names.h"
#include "core/convert.h"
#include "core/pim_estimate.h"
#include "core/profile.h"
#include "core/profile_file.h"
#include "core/profile_wipe.h"
#include "core/progress_weights.h"
#include "crypto/codepage.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"
#include "window_logic/list_steps.h"
#include "window_logic/tessarn.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace tessarn::app {

using contacts::kPinTip;
using contacts::kTaskCompleted;
using contacts::kWiping;
using contacts::refuseBuddyName;
using core::checkBuddyName;
using core::normaliseBuddyName;

void TTessarn::BuddyListClick() {
    m_window.setText(Control::BuddyNameEdit,
                     core::normaliseBuddyName(m_window.selectedBuddyItem()));
}

namespace {

// "Wipe Buddy": the name checked, the folder made and its warning given at
// the press; the file taken from its name, its passes and its deletion on
// what was read there; the list, the memo and the status written at the end.
class WipeProfile final : public HandlerWork {
public:
    WipeProfile(TTessarn& t, std::function<bool(const Text&)> takesName)
        : m_t(t), m_takesName(std::move(takesName)), m_steps(t.wipeSteps()) {}

    bool start() override {
        FrontEnd& w = m_t.window();
        // The wipe takes the name as typed; it must still name a file inside
        // the profiles folder. Checked first, so a refusal changes nothing.
        m_name = w.text(Control::BuddyNameEdit);
        if (!m_takesName(m_name)) {
            refuseBuddyName(w);
            return false;
        }
        m_path = w.filePath(core::profilePath(m_name));
        m_statusBefore = w.text(Control::Status);
        w.showWorkStatus(shown(kWiping));
        m_t.noticeProfilesFolder();
        return true;
    }
    void run() override {
        crypto::OperationScope operation(
            i18n::arg(i18n::tr16("Operation", "Wiping '%1'"), {m_name}), core::kWipePasses);
        m_taking = true;
        // On the window's thread the memo holds each pass's text while it is
        // written; on a worker the memo stays the window's until the end.
        std::function<void(const Text&)> showPass;
        if (onWindow())
            showPass = [this](const Text& text) { m_t.window().setText(Control::Message, text); };
        m_end = core::wipeProfile(m_path, m_t.ipcEzRand, m_steps, showPass);
    }
    void reached() override {
        if (!m_taking) return;
        FrontEnd& w = m_t.window();
        // A failed wipe names no step it has not finished: the status line
        // shows what it showed before the press, the box the outcome.
        w.setText(Control::Status, m_statusBefore);
        // The random text of the passes never stays in the memo.
        if (m_steps.taken) w.clearMemo();
        // When the file could not be taken, the name still holds it: the
        // list says so.
        w.refreshBuddyList();
    }
    Ending done() override {
        FrontEnd& w = m_t.window();
        w.setText(Control::Status, shown(kWiping));
        w.clearMemo();
        w.refreshBuddyList();
        if (m_end == core::WipeEnd::StoppedAfterPass) {
            w.setText(Control::Status, Text(core::kWipeStoppedStatus));
            throw crypto::ECancelled(Text(core::kWipeStoppedMessage), true);
        }
        if (m_end == core::WipeEnd::WipedMeanwhile) {
            w.setText(Control::Status, m_statusBefore);
            w.showWarning(Text(core::wipeEndMessage(m_end)));
            return Ending::Refused;
        }
        // Only the name of a link or of another user's file went (writing
        // through a link would destroy another file's data): the box says so.
        if (const auto said = core::wipeEndMessage(m_end); !said.empty()) w.showMessage(Text(said));
        w.setText(Control::Status, shown(kTaskCompleted));
        return Ending::Done;
    }

private:
    TTessarn& m_t;
    std::function<bool(const Text&)> m_takesName;
    Text m_name;
    std::filesystem::path m_path;
    Text m_statusBefore;
    // The window's steps, noting whether the file was taken from its name.
    struct NotedSteps final : core::WipeSteps {
        explicit NotedSteps(core::WipeSteps& to) : inner(to) {}
        void reached(core::WipeStep step) override {
            if (step == core::WipeStep::TakenFromName) taken = true;
            inner.reached(step);
        }
        void pause(int pass) override { inner.pause(pass); }
        core::WipeSteps& inner;
        bool taken = false;
    } m_steps;
    // How far run() got: these are read only once it has ended.
    bool m_taking = false;
    core::WipeEnd m_end = core::WipeEnd::NoFile;
};

}  // namespace

std::unique_ptr<HandlerWork> TTessarn::wipeProfileWork() {
    return std::make_unique<WipeProfile>(*this,
                                         [this](const Text& name) { return takesName(name); });
}

Ending TTessarn::DeleteBuddyBtnClick() {
    const std::unique_ptr<HandlerWork> work = wipeProfileWork();
    return runWhole(*work);
}

bool TTessarn::takesName(const Text& name) const {
    return core::checkBuddyName(name) || (m_takesAnyProfileName && core::isProfileFileName(name));
}

void TTessarn::noticeProfilesFolder() {
    if (m_profilesFolderWarned || !m_window.readableByOthers(core::kProfilesFolder)) return;
    m_profilesFolderWarned = true;
    m_window.showWarning(core::openProfilesFolderMessage(m_window.filePath(core::kProfilesFolder)));
}

void TTessarn::BddyLstPwClick() {
    m_window.setColour(Control::BddyLstPw, Colour::Window);
}

void TTessarn::PinChange() {
    // A new PIN clears the mark of a refused one.
    m_window.setColour(Control::Pin, Colour::Window);
    m_window.setText(Control::Status, shown(kPinTip));
}

}  // namespace tessarn::app
