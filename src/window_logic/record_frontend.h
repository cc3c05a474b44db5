// A front end that holds the window state in memory: the record, the
// operations on it and the user's events. The Qt window shows what the
// handlers present; the tests' headless window records it.
#pragma once

#include "crypto/files.h"
#include "window_logic/frontend.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace tessarn::app {

class RecordFrontEnd : public FrontEnd {
public:
    /// workDir holds the "profiles" folder (the working directory of the window).
    explicit RecordFrontEnd(WindowState state, std::filesystem::path workDir = ".");

    Text text(Control c) const override;
    void setText(Control c, const Text& text) override;
    crypto::Bytes memoBytes(int codePage) const override;
    void setMemoBytes(crypto::Bytes bytes, int codePage) override;
    MemoText memoInPlace() const override;
    MemoText compactMemo() override;
    bool checked(Control c) const override;
    void setChecked(Control c, bool checked) override;
    void setEnabled(Control c, bool enabled) override;
    void setVisible(Control c, bool visible) override;
    void setPasswordChar(Control c, char16_t ch) override;
    void setColour(Control c, Colour colour) override;
    /// A front end of its own shows the status line and its boxes; here
    /// they are left to the record.
    void repaintStatus() override {}
    void showMessage(const Text& /*text*/) override {}
    void clearMemo() override;
    std::filesystem::path filePath(const std::string& path) const override {
        return m_workDir / path;
    }
    std::size_t fileNameLimit(const std::string& folder) const override;
    bool readableByOthers(const std::string& folder) const override;
    /// A folder that is there but cannot be read lists nothing and says why
    /// in a warning, once until the list can be read again.
    void refreshBuddyList() override;
    Text selectedBuddyItem() const override;
    void setHintHidePause(int milliseconds) override;
    Text bannerLink() const override { return m_state.bannerLink; }

    // What a user does: these run the handlers as the window's events would.
    /// Typing: the field takes the text (within its typing limits) and its change event runs.
    void userType(Control c, Text text);
    /// A click on a button, radio button, check box, picture or list item.
    void userClick(Control c);
    void userDoubleClick(Control c);
    /// Selects a list item by text (the user's click on it); false when absent.
    bool selectBuddyItem(const Text& item);

    /// The record; a memo held in its byte form is turned back into text first.
    const WindowState& state() const {
        memoToText();
        return m_state;
    }
    WindowState& state() {
        memoToText();
        return m_state;
    }
    /// Brings a memo held in its byte form back into the record as text.
    void memoToText() const;

    /// The whole memo text as a user event would leave it.
    Text memoText() const { return text(Control::Message); }

protected:
    /// Every user event goes through here; the window overrides it to run a
    /// long handler on its worker.
    virtual void runUserEvent(Control c, Event e);
    /// Shows how a user's event ended, when it failed or was cancelled.
    virtual void showOutcome(const EventOutcome& outcome);
    /// How a user's event that reached a handler ended, before its box.
    virtual void userEventEnded(const EventOutcome& /*outcome*/) {}
    /// False while a user's event would change the record under a running
    /// handler: then typing, clicks and selections are ignored.
    virtual bool acceptsUserInput() const { return true; }
    /// Called after the memo is written, by whatever operation does so; a
    /// front end that shows the memo sets its view again then.
    virtual void memoWritten() {}

    /// The record itself, without turning a byte-form memo into text.
    WindowState& record() { return m_state; }
    const WindowState& record() const { return m_state; }

private:
    /// Selects a radio button and clears the others of its container; true
    /// when its own state changed.
    bool selectRadio(Control c);
    /// Forgets the byte form; the record's memo text is then the memo again.
    void dropMemoBytes();

    WindowState m_state;
    std::filesystem::path m_workDir;
    /// Why the last refresh could not list the folder (empty: it could).
    Text m_listFailure;
};

}  // namespace tessarn::app
