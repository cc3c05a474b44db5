#include "app/headless.h"

#include "app/fileio.h"
#include "crypto/codepage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <system_error>

namespace tessarn::app {
namespace {

/// The list's index error, as a list raises it for a missing selection.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index)
        : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}
};

bool isHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

Text lowerCase(const Text& t) {
    Text out = t;
    for (auto& c : out) c = static_cast<char16_t>(std::towlower(c));
    return out;
}

}  // namespace

HeadlessFrontEnd::HeadlessFrontEnd(WindowState state, std::filesystem::path workDir)
    : m_state(std::move(state)), m_workDir(std::move(workDir)) {}

Text HeadlessFrontEnd::text(Control c) const { return record()[c].text; }

void HeadlessFrontEnd::setText(Control c, const Text& text) {
    Field& f = record()[c];
    if (f.text == text) return;
    f.text = text;
    if (f.kind == FieldKind::Edit && sink()) sink()->dispatch(c, Event::Change);
}

bool HeadlessFrontEnd::selectRadio(Control c) {
    Field& f = record()[c];
    for (Field& other : record().fields)
        if (other.kind == FieldKind::RadioButton && other.parent == f.parent && other.id != c)
            other.checked = false;
    const bool changed = !f.checked;
    f.checked = true;
    return changed;
}

bool HeadlessFrontEnd::checked(Control c) const { return record()[c].checked; }

void HeadlessFrontEnd::setChecked(Control c, bool checked) {
    Field& f = record()[c];
    if (!checked || f.kind != FieldKind::RadioButton) {
        const bool changed = f.checked != checked;
        f.checked = checked;
        // A check box runs its click handler whenever its state changes.
        if (changed && f.kind == FieldKind::CheckBox && sink()) sink()->dispatch(c, Event::Click);
        return;
    }
    if (selectRadio(c) && sink()) sink()->dispatch(c, Event::Click);
}

void HeadlessFrontEnd::click(Control c) {
    if (sink()) sink()->dispatch(c, Event::Click);
}

void HeadlessFrontEnd::setEnabled(Control c, bool enabled) { record()[c].enabled = enabled; }
void HeadlessFrontEnd::setVisible(Control c, bool visible) { record()[c].visible = visible; }
void HeadlessFrontEnd::setPasswordChar(Control c, char16_t ch) { record()[c].passwordChar = ch; }
void HeadlessFrontEnd::setColour(Control c, Colour colour) { record()[c].colour = colour; }

void HeadlessFrontEnd::repaintStatus() {
    m_repaintedStatus.push_back(record()[Control::Status].text);
    if (onStatusRepaint) onStatusRepaint(record()[Control::Status].text);
}

void HeadlessFrontEnd::showMessage(const Text& text) {
    m_messages.push_back(text);
    if (onMessage) onMessage(text);
}

void HeadlessFrontEnd::showWarning(const Text& text) {
    if (onWarning)
        onWarning(text);
    else
        showMessage(text);
}

std::vector<Text> HeadlessFrontEnd::memoLines() const {
    std::vector<Text> lines;
    const Text& t = record()[Control::Message].text;
    if (t.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const auto br = t.find(kLineBreak, start);
        lines.push_back(t.substr(start, br == Text::npos ? Text::npos : br - start));
        if (br == Text::npos) return lines;
        start = br + kLineBreak.size();
    }
}

void HeadlessFrontEnd::setMemoLines(const std::vector<Text>& lines) {
    Text t;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) t += kLineBreak;
        t += lines[i];
    }
    record()[Control::Message].text = std::move(t);
}

Text HeadlessFrontEnd::memoLine(int index) const {
    const auto lines = memoLines();
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) throw EListError(index);
    return lines[static_cast<std::size_t>(index)];
}

int HeadlessFrontEnd::memoLineCount() const { return static_cast<int>(memoLines().size()); }

void HeadlessFrontEnd::setMemoLine(int index, const Text& line) {
    auto lines = memoLines();
    if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) throw EListError(index);
    lines[static_cast<std::size_t>(index)] = line;
    setMemoLines(lines);
}

void HeadlessFrontEnd::appendMemoLine(const Text& line) {
    auto lines = memoLines();
    lines.push_back(line);
    setMemoLines(lines);
}

void HeadlessFrontEnd::clearMemo() { record()[Control::Message].text.clear(); }

void HeadlessFrontEnd::saveMemoToFile(const std::string& path, SaveMode mode) {
    const auto bytes = encodeMemoText(record()[Control::Message].text);
    if (mode == SaveMode::Replace)
        writeFileReplacing(m_workDir / path, bytes);
    else
        writeFileInPlace(m_workDir / path, bytes);
}

void HeadlessFrontEnd::loadMemoFromFile(const std::string& path) {
    record()[Control::Message].text = decodeFileText(readWholeFile(m_workDir / path));
}

void HeadlessFrontEnd::createPrivateFolder(const std::string& path) {
    ::mkdir((m_workDir / path).c_str(), 0700);
}

void HeadlessFrontEnd::deleteFile(const std::string& path) {
    deleteFileName(m_workDir / path);
}

std::size_t HeadlessFrontEnd::fileNameLimit(const std::string& folder) const {
    return app::fileNameLimit(m_workDir / folder);
}

bool HeadlessFrontEnd::readableByOthers(const std::string& folder) const {
    return app::readableByOthers(m_workDir / folder);
}

void HeadlessFrontEnd::refreshBuddyList() {
    std::vector<Text> items;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(m_workDir / "profiles", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // A name that is no UTF-8 has no exact text: the item would name
        // another path than the file's, so it is left out like a hidden one.
        if (isHidden(name) || !crypto::isValidUtf8(name) || !it->is_regular_file(typeError))
            continue;
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".bddy") != 0) continue;
        items.push_back(crypto::utf8ToUtf16(name));
    }
    std::sort(items.begin(), items.end(), [](const Text& a, const Text& b) {
        const Text la = lowerCase(a), lb = lowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    record().buddyItems = std::move(items);
    record().buddySelected = -1;
}

Text HeadlessFrontEnd::selectedBuddyItem() const {
    const int i = record().buddySelected;
    if (i < 0 || static_cast<std::size_t>(i) >= record().buddyItems.size()) throw EListError(i);
    return record().buddyItems[static_cast<std::size_t>(i)];
}

void HeadlessFrontEnd::setHintHidePause(int milliseconds) { record().hintHidePause = milliseconds; }

void HeadlessFrontEnd::userType(Control c, const Text& text) {
    if (!acceptsUserInput()) return;
    Field& f = record()[c];
    Text typed;
    for (char16_t ch : text)
        if (!f.digitsOnly || (ch >= u'0' && ch <= u'9')) typed.push_back(ch);
    if (f.maxLength > 0 && typed.size() > static_cast<std::size_t>(f.maxLength))
        typed.resize(static_cast<std::size_t>(f.maxLength));
    if (f.text == typed) return;
    f.text = std::move(typed);
    if (f.kind == FieldKind::Edit) runUserEvent(c, Event::Change);
}

void HeadlessFrontEnd::userClick(Control c) {
    if (!acceptsUserInput()) return;
    for (Control at = c;; at = record()[at].parent) {
        if (!record()[at].enabled || !record()[at].visible) return;
        if (at == Control::Tessarn) break;
    }
    Field& f = record()[c];
    if (f.kind == FieldKind::RadioButton) {
        if (!selectRadio(c)) return;
    } else if (f.kind == FieldKind::CheckBox) {
        f.checked = !f.checked;
    }
    runUserEvent(c, Event::Click);
}

void HeadlessFrontEnd::userDoubleClick(Control c) {
    if (acceptsUserInput()) runUserEvent(c, Event::DblClick);
}

bool HeadlessFrontEnd::selectBuddyItem(const Text& item) {
    if (!acceptsUserInput()) return false;
    const auto& items = record().buddyItems;
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return false;
    record().buddySelected = static_cast<int>(it - items.begin());
    return true;
}

void HeadlessFrontEnd::showOutcome(const EventOutcome& outcome) {
    // What a stopped operation could not undo belongs in the box; advice on
    // a failure is left to a front end with room for a second paragraph.
    if (outcome.kind == EventOutcome::Kind::Stopped && !outcome.detail.empty())
        showMessage(outcome.message + u"\n" + outcome.detail);
    else
        showMessage(outcome.message);
}

void HeadlessFrontEnd::runUserEvent(Control c, Event e) {
    if (!sink()) return;
    const EventOutcome outcome = sink()->handleUserEvent(c, e);
    if (outcome.shown()) showOutcome(outcome);
}

}  // namespace tessarn::app
