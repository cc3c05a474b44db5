// Loading a buddy (a double click on the list): the profile's file opened
// with the profile's own keys, its key inputs put into the window and
// "Initialize Keys" run on them.
#include "core/convert.h"
#include "core/profile_file.h"
#include "core/progress_weights.h"
#include "crypto/operation.h"
#include "window_logic/keys.h"
#include "window_logic/list_steps.h"
#include "window_logic/profile_steps.h"
#include "window_logic/tessarn.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace tessarn::app {
namespace {

using core::normaliseBuddyName;

// The item read at the press; the file's text, the core's opening, the
// record's checks and the buddy's keys read and computed off the window's
// thread; the window written as the steps would have left it. The opened
// record goes into I, K and Iter only, never into the memo.
class LoadBuddy final : public HandlerWork {
public:
    LoadBuddy(TTessarn& t, std::function<bool(const Text&)> takesName)
        : m_t(t), m_takesName(std::move(takesName)) {}

    bool start() override {
        FrontEnd& w = m_t.window();
        Text item;
        try {
            item = w.selectedBuddyItem();
        } catch (...) {
            w.clearMemo();  // the list's index error comes after the memo was cleared
            throw;
        }
        // Items come from the folder listing, but a file name can hold
        // anything the file system allows; only plain names are opened.
        if (!m_takesName(item)) {
            contacts::refuseBuddyName(w);
            return false;
        }
        m_name = core::normaliseBuddyName(item);
        m_pin = w.text(Control::Pin);
        m_t.noticeProfilesFolder();
        m_path = w.filePath(core::profileItemPath(item));
        m_steps.read(w.text(Control::BddyLstPw), m_pin, keygen::keyInputsOf(w));
        m_steps.setPrevious(keyMaterialOf(m_t));
        return true;
    }
    void run() override {
        // A cancel until here (under the folder's warning) reads nothing.
        crypto::checkCancelled(crypto::currentObserver());
        *m_fileText = core::decodeFileText(core::readProfileFile(m_path));
        m_fileRead = true;
        const std::int32_t pin = core::numberOr(m_pin, 0);
        // The stored PIM is known once the profile is open; until then the
        // plan counts the profile's own.
        crypto::OperationScope operation(
            i18n::arg(i18n::tr16("Operation", "Loading buddy '%1'"), {m_name}),
            core::profileOpenWork(pin, 0) + core::calcWork(core::kProfilePimValue));
        operation.setRemainingWork(core::profileOpenWork(pin, m_fileText->size()) +
                                   core::calcWork(core::kProfilePimValue));
        FrontEnd& w = m_t.window();
        core::ProfileRecord record = m_steps.open(
            m_t.components(), *m_fileText, [&](std::u16string_view text) { showStatus(w, text); });
        m_opened = true;
        readRecord(record);
        operation.setRemainingWork(core::calcWork(core::numberOr(m_keys.in.pim, 0)));
        // A stored PIM that no run may use is refused once the window shows
        // the record.
        if (core::checkKeyInputs(m_keys.in) != core::KeyInputFault::None) return;
        m_keys.run.material = m_steps.material();
        m_keysStarted = true;
        showStatus(w, i18n::tr16(keygen::kStartingCalculations));
        keygen::runKeys(m_t.components(), m_keys.in, m_keys.run);
        showStatus(w, i18n::tr16(keygen::kHashingCompleted));
    }
    void reached() override {
        // A file that could not be read: only the memo is cleared.
        if (!m_fileRead) {
            m_t.window().clearMemo();
            return;
        }
        writeOpened();
        if (!m_opened) return;
        if (!m_read) {
            m_t.window().clearMemo();
            return;
        }
        writeRecord();
    }
    Ending done() override {
        writeOpened();
        writeRecord();
        if (!keygen::keyInputsAccepted(m_t, m_keys.in)) return Ending::Refused;
        m_t.window().setText(Control::Status, shown(contacts::kBuddyLoaded));
        return Ending::Done;
    }

private:
    // The opened record's key inputs, with the key style its code selects.
    void readRecord(core::ProfileRecord& r) {
        core::checkOpenedRecord(r);
        m_code = unitValue(r.keyStyleCode);
        m_keys.in = {std::move(r.password), std::move(r.passphrase), std::move(r.pim),
                     m_steps.specialCharacters(), core::KeyStyle::Paranoia};
        crypto::wipe(r.keyStyleCode);
        // Selecting another style than Paranoia puts its presets into X1..X6.
        if (const auto style = styleOfCode(); style && *style != core::KeyStyle::Paranoia) {
            const keygen::KeyStyleInfo& info = keygen::kKeyStyles[static_cast<std::size_t>(*style)];
            for (std::size_t i = 0; i < 6; ++i)
                m_keys.in.specialCharacters[i] = Text(info.presets[i]);
            m_keys.in.style = *style;
        }
        m_read = true;
    }
    // The key style of the stored code; none for a code of no style.
    std::optional<core::KeyStyle> styleOfCode() const {
        for (std::size_t i = 0; i < keygen::kKeyStyles.size(); ++i)
            if (m_code == crypto::SecureString(1, keygen::kKeyStyles[i].code))
                return static_cast<core::KeyStyle>(i);
        return std::nullopt;
    }
    // The name and what the profile's steps reached; while the opening has
    // not completed, the memo shows the file's text or the output of the last
    // completed layer.
    void writeOpened() {
        FrontEnd& w = m_t.window();
        w.clearMemo();
        if (!m_opened) w.setText(Control::Message, *m_fileText);
        w.setText(Control::BuddyNameEdit, m_name);
        w.repaint(Control::BuddyNameEdit);
        m_steps.write(m_t, !m_opened);
    }
    // The stored key inputs, the memo cleared, the style selected, and what
    // the buddy's "Initialize Keys" reached.
    void writeRecord() {
        FrontEnd& w = m_t.window();
        w.setText(Control::I, m_keys.in.password);
        w.setText(Control::K, m_keys.in.passphrase);
        w.setText(Control::Iter, m_keys.in.pim);
        m_t.unit().KeyStyleCode = m_code;
        w.clearMemo();
        if (const auto style = styleOfCode())
            w.setChecked(keygen::kKeyStyles[static_cast<std::size_t>(*style)].button, true);
        if (m_keysStarted) keygen::showKeyRun(m_t, m_keys.in, m_keys.run);
    }

    TTessarn& m_t;
    std::function<bool(const Text&)> m_takesName;
    Text m_name, m_pin;
    std::filesystem::path m_path;
    crypto::Wiped<Text> m_fileText;
    contacts::ProfileSteps m_steps{false};
    // How far run() got, and what it read.
    bool m_fileRead = false, m_opened = false, m_read = false, m_keysStarted = false;
    crypto::SecureString m_code;
    struct {
        core::KeyInputs in;
        core::KeyRun run;
    } m_keys;
};

}  // namespace

std::unique_ptr<HandlerWork> TTessarn::loadBuddyWork() {
    return std::make_unique<LoadBuddy>(*this, [this](const Text& name) { return takesName(name); });
}

Ending TTessarn::BuddyListDblClick() {
    const std::unique_ptr<HandlerWork> work = loadBuddyWork();
    return runWhole(*work);
}

}  // namespace tessarn::app
