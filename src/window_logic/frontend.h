// What the handlers need from a front end: eight kinds of operation. Every
// operation acts at once and in the calling thread.
#pragma once

#include "core/errors.h"
#include "crypto/codepage.h"
#include "window_logic/memo_text.h"
#include "window_logic/window_state.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace tessarn::app {

class EventSink;

class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    /// Where change events and click handlers go (the window's dispatch).
    void attach(EventSink* sink) { m_sink = sink; }

    // 1. Texts. A write of an edit field runs its change event when the text differs.
    virtual Text text(Control c) const = 0;
    virtual void setText(Control c, const Text& text) = 0;
    /// The memo's text as a component takes it, in the component's code page
    /// (textToBytes of text(Message)), and the memo set to the text of such
    /// bytes (setText(Message, bytesToText(...))). A front end may keep a
    /// text set so in its byte form, one byte a character, which matters for
    /// a cipher text of hundreds of megabytes.
    virtual crypto::Bytes memoBytes(int codePage) const {
        return crypto::textToBytes(text(Control::Message), codePage);
    }
    virtual void setMemoBytes(crypto::Bytes bytes, int codePage) {
        setText(Control::Message, crypto::bytesToText(bytes, codePage));
    }
    /// The memo's text where the front end keeps it, without a copy: what
    /// text(Message) reads.
    virtual MemoText memoInPlace() const = 0;
    /// memoInPlace(), after the front end has taken the memo into its
    /// smallest form that reads as the same text (one byte a character where
    /// Windows-1252 holds every character); what the memo reads as does not
    /// change, nor is the memo written.
    virtual MemoText compactMemo() { return memoInPlace(); }
    // 2. Selected state. Selecting a radio button clears the others of its
    //    container and runs its click handler only if its state changes.
    virtual bool checked(Control c) const = 0;
    virtual void setChecked(Control c, bool checked) = 0;
    // 3. Enabled, visible, masking character, background colour.
    virtual void setEnabled(Control c, bool enabled) = 0;
    virtual void setVisible(Control c, bool visible) = 0;
    virtual void setPasswordChar(Control c, char16_t ch) = 0;
    virtual void setColour(Control c, Colour colour) = 0;
    // 4. Repaint the status line at once.
    virtual void repaintStatus() = 0;
    // 5. A modal message box with an OK button; returns when it is closed.
    virtual void showMessage(const Text& text) = 0;
    /// A warning that does not stop the operation; a message box unless the
    /// front end has a better place for it.
    virtual void showWarning(const Text& text) { showMessage(text); }
    // 6. Emptying the memo.
    virtual void clearMemo() = 0;
    /// Where a path beside the memo's files is on disk (a wipe opens its
    /// file there itself).
    virtual std::filesystem::path filePath(const std::string& path) const { return path; }
    /// What the contact list checks of its folder before it writes: the
    /// longest file name (bytes) the folder takes, and whether group or
    /// others may read it (a link to the folder is followed).
    virtual std::size_t fileNameLimit(const std::string& folder) const = 0;
    virtual bool readableByOthers(const std::string& folder) const = 0;
    // 7. The file list.
    virtual void refreshBuddyList() = 0;
    /// Throws when nothing is selected (the list's index error).
    virtual Text selectedBuddyItem() const = 0;
    // 8. Hint display time.
    virtual void setHintHidePause(int milliseconds) = 0;

    /// Repaint one field at once (the name field during a load).
    virtual void repaint(Control) {}
    /// The status text of long work while it runs: set and repainted at
    /// once. A front end that runs the work off its event loop may only show
    /// it, and leave the record to the work's end.
    virtual void showWorkStatus(const Text& text) {
        setText(Control::Status, text);
        repaintStatus();
    }

    /// A question with two answers; true for the first. A front end that
    /// cannot ask (canAsk() false) is never asked: it goes on as if the
    /// first was chosen.
    virtual bool canAsk() const { return false; }
    virtual bool ask(const Text& /*question*/, const Text& /*goOn*/, const Text& /*stop*/) {
        return true;
    }
    /// The banner's link from the settings (empty: none), and opening an
    /// https link through the desktop's URL handler.
    virtual Text bannerLink() const { return {}; }
    virtual void openLink(const Text& /*url*/) {}
    /// Keeps a choice of the user's for the next start (the settings file of
    /// the window); a front end without one forgets it.
    virtual void rememberSetting(const std::string& /*key*/, bool /*on*/) {}

protected:
    EventSink* sink() const { return m_sink; }

private:
    EventSink* m_sink = nullptr;
};

enum class Event { Click, DblClick, Change };

/// How a long handler ended when it returned rather than raised: it did its
/// work, or it refused (its own box said why, or there was nothing to do)
/// and went no further.
enum class Ending { Done, Refused };

/// How a user's event ended.
struct EventOutcome {
    enum class Kind {
        Completed,
        Refused,    // the handler said no; its own box, if any, has been shown
        Failed,     // an exception: nothing is put back
        Cancelled,  // Cancel: the unit-level values are back as before the event
        Stopped,    // Cancel after changes that cannot be undone; they stay
    };
    Kind kind = Kind::Completed;
    Text message;  // the box text of a failure or a cancel (the exception's message)
    Text detail;   // plain words on what to check or what happened; may be empty
    /// The detail belongs to the message on every front end, also on one
    /// without room for a second paragraph (which then prints both).
    bool detailEverywhere = false;
    /// Whether the outcome still needs a box of its own.
    bool shown() const { return kind != Kind::Completed && kind != Kind::Refused; }
};

/// A long handler's work in parts: what it reads at the press, the computing
/// on what it read (no front end), and writing back. A front end with a
/// worker runs the middle one there (LongWork); a programmatic click runs
/// them one after the other (runWhole).
class HandlerWork {
public:
    virtual ~HandlerWork() = default;
    /// Reads the fields; false after a refusal (its box shown). The window
    /// keeps all it holds until done() or reached(), so that a cancel leaves
    /// it as before the press.
    virtual bool start() = 0;
    virtual void run() = 0;
    /// run() when the parts run one after the other on the window's thread:
    /// a work may then also show what it does as it goes.
    void runOnWindow() {
        m_onWindow = true;
        run();
    }
    /// After run() has failed other than by a cancel: writes what it reached.
    virtual void reached() = 0;
    /// After run() has returned: writes the results; Refused when a step
    /// that only the results allowed to check refused (its box shown).
    virtual Ending done() = 0;

protected:
    /// Whether run() runs on the window's thread.
    bool onWindow() const { return m_onWindow; }
    /// A status text while run() goes on: on the window's thread it shows at
    /// once (FrontEnd::showWorkStatus); on a worker it reaches the window
    /// through the thread's operation observer, in order.
    void showStatus(FrontEnd& window, std::u16string_view text) const;

private:
    bool m_onWindow = false;
};

class TTessarn;

/// A user's long event: its handler's work with what the window does around
/// it, split where a front end may change threads. start() and end() run on
/// the window's thread and say how the event ended, as a user's event that
/// runs whole would; run() runs on any thread in between.
class LongWork final {
public:
    LongWork(TTessarn& window, Control c, Event e, std::unique_ptr<HandlerWork> work);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    /// Asks and reads the fields: a refusal (its box shown) ends the work
    /// here; Completed goes on to run().
    EventOutcome start();
    /// After start(); progress and cancel through the calling thread's
    /// operation observer. What it raises goes to end().
    void run() { m_work->run(); }
    /// Once run() has returned (failure empty) or raised: writes the
    /// results, or after a failure what the work had reached (nothing after
    /// a cancel), and says how the event ended.
    EventOutcome end(std::exception_ptr failure);
    /// The three one after the other on the window's thread, where the work
    /// also shows what it does as it goes.
    EventOutcome runHere();

private:
    /// The status line after a failure or a cancel: the one before the press.
    EventOutcome settled(EventOutcome outcome);

    TTessarn& m_window;
    Control m_control;
    Event m_event;
    std::unique_ptr<HandlerWork> m_work;
    Text m_statusBefore;
};

class EventSink {
public:
    virtual ~EventSink() = default;
    /// Runs the handler of the event inside the caller: exceptions propagate.
    virtual void dispatch(Control c, Event e) = 0;
    /// A user's event: runs the handler and returns how it ended, what it
    /// raised unshown (the front end shows it).
    virtual EventOutcome handleUserEvent(Control c, Event e) = 0;
    /// A long event's work in parts (see LongWork), which a front end may run
    /// off its event loop; nullptr for a short event.
    virtual std::unique_ptr<LongWork> longWorkOf(Control /*c*/, Event /*e*/) { return nullptr; }
};

}  // namespace tessarn::app
