// The tests' headless window: the record front end, with every message box,
// status repaint and opened link kept for the test to read, and how the last
// user event ended.
#pragma once

#include "support/window_names.h"
#include "window_logic/record_frontend.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessarn::app {

class HeadlessFrontEnd : public RecordFrontEnd {
public:
    using RecordFrontEnd::RecordFrontEnd;

    void repaintStatus() override;
    void showMessage(const Text& text) override;
    void showWarning(const Text& text) override;
    void openLink(const Text& url) override { m_openedLinks.push_back(url); }

    /// How the last user event that reached a handler ended; empty after
    /// forgetOutcome() until one does (a click on a disabled button never does).
    const std::optional<EventOutcome>& lastOutcome() const { return m_lastOutcome; }
    void forgetOutcome() { m_lastOutcome.reset(); }

    /// Every message box shown, in order.
    const std::vector<Text>& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    /// Status texts in the order they were repainted.
    const std::vector<Text>& repaintedStatus() const { return m_repaintedStatus; }
    /// Every link the banner opened, in order.
    const std::vector<Text>& openedLinks() const { return m_openedLinks; }

    /// A programmatic click: runs the handler even while the button is
    /// disabled, and what it raises propagates.
    void click(Control c) {
        if (sink()) sink()->dispatch(c, Event::Click);
    }

    // The memo's lines and files, as tests set up what a window finds. The
    // lines are joined by CR LF; an empty memo has none.
    Text memoLine(int index) const;
    int memoLineCount() const;
    void setMemoLine(int index, const Text& line);
    void appendMemoLine(const Text& line);
    /// Replace: the file is replaced as a whole (a temporary file, flushed and
    /// renamed over the old one). OverwriteInPlace: the same file is written
    /// over from its start and flushed, as a wipe pass writes it.
    enum class SaveMode { Replace, OverwriteInPlace };
    /// The memo's text in a profile file's encoding (Windows-1252).
    void saveMemoToFile(const std::string& path, SaveMode mode = SaveMode::Replace);
    /// The memo set to a file's text, its encoding told by its byte order mark.
    void loadMemoFromFile(const std::string& path);
    /// Deletes a file beside the memo's: its name only, never a folder.
    void deleteFile(const std::string& path);

    /// Called for every message box (e.g. to print it); runs after it is recorded.
    std::function<void(const Text&)> onMessage;
    /// Takes the warnings instead of a message box when set.
    std::function<void(const Text&)> onWarning;
    /// Called for every explicit repaint of the status line.
    std::function<void(const Text&)> onStatusRepaint;

protected:
    void userEventEnded(const EventOutcome& outcome) override { m_lastOutcome = outcome; }

private:
    std::vector<Text> m_messages;
    std::vector<Text> m_repaintedStatus;
    std::vector<Text> m_openedLinks;
    std::optional<EventOutcome> m_lastOutcome;
};

}  // namespace tessarn::app
