#include "support/headless.h"

#include "core/profile_file.h"

#include <stdexcept>
#include <vector>

namespace tessarn::app {

void HeadlessFrontEnd::repaintStatus() {
    m_repaintedStatus.push_back(record()[Control::Status].text);
    if (onStatusRepaint) onStatusRepaint(record()[Control::Status].text);
}

void HeadlessFrontEnd::showMessage(const Text& text) {
    m_messages.push_back(text);
    if (onMessage) onMessage(text);
}

void HeadlessFrontEnd::showWarning(const Text& text) {
    // With onWarning set, the warning is not added to messages().
    if (onWarning)
        onWarning(text);
    else
        showMessage(text);
}

namespace {

std::vector<Text> linesOf(const Text& t) {
    std::vector<Text> lines;
    if (t.empty()) return lines;
    for (std::size_t start = 0;;) {
        const auto br = t.find(kLineBreak, start);
        lines.push_back(t.substr(start, br == Text::npos ? Text::npos : br - start));
        if (br == Text::npos) return lines;
        start = br + kLineBreak.size();
    }
}

}  // namespace

Text HeadlessFrontEnd::memoLine(int index) const {
    const std::vector<Text> lines = linesOf(memoText());
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size())
        throw std::out_of_range("no such memo line");
    return lines[static_cast<std::size_t>(index)];
}

int HeadlessFrontEnd::memoLineCount() const {
    return static_cast<int>(linesOf(memoText()).size());
}

void HeadlessFrontEnd::setMemoLine(int index, const Text& line) {
    Text t = memoText();
    std::size_t start = 0;
    if (index < 0) throw std::out_of_range("no such memo line");
    for (int i = 0; i < index; ++i) {
        start = t.find(kLineBreak, start);
        if (start == Text::npos) throw std::out_of_range("no such memo line");
        start += kLineBreak.size();
    }
    const std::size_t end = t.find(kLineBreak, start);
    t.replace(start, end == Text::npos ? Text::npos : end - start, line);
    setText(Control::Message, t);
}

void HeadlessFrontEnd::appendMemoLine(const Text& line) {
    const Text t = memoText();
    setText(Control::Message, memoLineCount() == 0 ? line : t + Text(kLineBreak) + line);
}

void HeadlessFrontEnd::saveMemoToFile(const std::string& path, SaveMode mode) {
    const auto bytes = core::encodeMemoText(memoText());
    if (mode == SaveMode::Replace)
        core::writeFileReplacing(filePath(path), bytes);
    else
        core::writeFileInPlace(filePath(path), bytes);
}

void HeadlessFrontEnd::loadMemoFromFile(const std::string& path) {
    setText(Control::Message, core::decodeFileText(core::readWholeFile(filePath(path))));
}

void HeadlessFrontEnd::deleteFile(const std::string& path) {
    core::deleteFileName(filePath(path));
}

}  // namespace tessarn::app
