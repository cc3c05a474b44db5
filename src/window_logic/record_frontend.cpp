#include "window_logic/record_frontend.h"

#include "core/buddy_names.h"
#include "core/profile_file.h"
#include "crypto/codepage.h"
#include "i18n/translate.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <stdexcept>
#include <system_error>

namespace tessarn::app {
namespace {

/// The list's index error, as a list raises it for a missing selection.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index)
        : std::out_of_range(i18n::arg(i18n::tr("Messages", "List index out of bounds (%1)"),
                                      {std::to_string(index)})) {}
};

}  // namespace

RecordFrontEnd::RecordFrontEnd(WindowState state, std::filesystem::path workDir)
    : m_state(std::move(state)), m_workDir(std::move(workDir)) {}

Text RecordFrontEnd::text(Control c) const {
    if (c == Control::Message && record().memoInBytes)
        return crypto::bytesToText(record().memoBytes);
    return record()[c].text;
}

void RecordFrontEnd::setText(Control c, const Text& text) {
    if (c == Control::Message) {
        // The memo has no change event: its old text does not matter.
        dropMemoBytes();
        record()[c].text = text;
        memoWritten();
        return;
    }
    Field& f = record()[c];
    if (f.text == text) return;
    f.text = text;
    if (f.kind == FieldKind::Edit && sink()) sink()->dispatch(c, Event::Change);
}

namespace {

// Where the first 0x00 is, or the size.
std::size_t firstNul(const crypto::Bytes& b) {
    if (b.empty()) return 0;
    const void* nul = std::memchr(b.data(), 0, b.size());
    return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - b.data())
               : b.size();
}

}  // namespace

crypto::Bytes RecordFrontEnd::memoBytes(int codePage) const {
    // The record's own text: the byte form is one way of reading the memo,
    // not a read of its text on top.
    if (!record().memoInBytes)
        return crypto::textToBytes(record()[Control::Message].text, codePage);
    if (!crypto::isAnsiCodePage(codePage))
        return crypto::textToBytes(crypto::bytesToText(record().memoBytes), codePage);
    // What textToBytes makes of the bytes' text: they end at the first U+0000.
    crypto::Bytes out;
    crypto::appendBytes(out, record().memoBytes.data(), firstNul(record().memoBytes));
    return out;
}

void RecordFrontEnd::setMemoBytes(crypto::Bytes bytes, int codePage) {
    if (!crypto::isAnsiCodePage(codePage)) {
        RecordFrontEnd::setText(Control::Message, crypto::bytesToText(bytes, codePage));
        return;
    }
    // The old text's storage goes at once (wiped by its allocator), before
    // anyone can ask for a copy.
    Text().swap(record()[Control::Message].text);
    record().memoBytes = std::move(bytes);
    record().memoInBytes = true;
    memoWritten();
}

MemoText RecordFrontEnd::memoInPlace() const {
    if (record().memoInBytes) return std::span<const std::uint8_t>(record().memoBytes);
    return std::u16string_view(record()[Control::Message].text);
}

MemoText RecordFrontEnd::compactMemo() {
    WindowState& r = record();
    if (!r.memoInBytes) {
        Text& text = r[Control::Message].text;
        const crypto::LackingCharacters lacking = crypto::charactersLackingInAnsi(text);
        // textToBytes ends at a U+0000; the byte form would keep it, but
        // such a memo stays as it is.
        if (lacking.count == 0 && lacking.end == text.size()) {
            r.memoBytes = crypto::textToBytes(text);
            r.memoInBytes = true;
            Text().swap(text);
        }
    }
    return memoInPlace();
}

void RecordFrontEnd::memoToText() const {
    // Only the memo's form changes, never what it reads as; the front end is
    // never a const object, so the cast is sound.
    WindowState& r = const_cast<RecordFrontEnd*>(this)->record();
    if (!r.memoInBytes) return;
    r[Control::Message].text = crypto::bytesToText(r.memoBytes);
    crypto::Bytes().swap(r.memoBytes);
    r.memoInBytes = false;
}

void RecordFrontEnd::dropMemoBytes() {
    crypto::Bytes().swap(record().memoBytes);
    record().memoInBytes = false;
}

bool RecordFrontEnd::selectRadio(Control c) {
    Field& f = record()[c];
    for (Field& other : record().fields)
        if (other.kind == FieldKind::RadioButton && other.parent == f.parent && other.id != c)
            other.checked = false;
    const bool changed = !f.checked;
    f.checked = true;
    return changed;
}

bool RecordFrontEnd::checked(Control c) const {
    return record()[c].checked;
}

void RecordFrontEnd::setChecked(Control c, bool checked) {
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

void RecordFrontEnd::setEnabled(Control c, bool enabled) {
    record()[c].enabled = enabled;
}
void RecordFrontEnd::setVisible(Control c, bool visible) {
    record()[c].visible = visible;
}
void RecordFrontEnd::setPasswordChar(Control c, char16_t ch) {
    record()[c].passwordChar = ch;
}
void RecordFrontEnd::setColour(Control c, Colour colour) {
    record()[c].colour = colour;
}

void RecordFrontEnd::clearMemo() {
    dropMemoBytes();
    record()[Control::Message].text.clear();
    memoWritten();
}

std::size_t RecordFrontEnd::fileNameLimit(const std::string& folder) const {
    return core::fileNameLimit(m_workDir / folder);
}

bool RecordFrontEnd::readableByOthers(const std::string& folder) const {
    return core::readableByOthers(m_workDir / folder);
}

void RecordFrontEnd::refreshBuddyList() {
    Text failure;
    try {
        record().buddyItems = core::listProfiles(m_workDir / core::kProfilesFolder);
    } catch (const core::EUnreadableFolder& e) {
        record().buddyItems.clear();
        failure = crypto::utf8ToUtf16(e.what());
    }
    record().buddySelected = -1;
    const bool news = !failure.empty() && failure != m_listFailure;
    m_listFailure = failure;
    if (news) showWarning(failure);
}

Text RecordFrontEnd::selectedBuddyItem() const {
    const int i = record().buddySelected;
    if (i < 0 || static_cast<std::size_t>(i) >= record().buddyItems.size()) throw EListError(i);
    return record().buddyItems[static_cast<std::size_t>(i)];
}

void RecordFrontEnd::setHintHidePause(int milliseconds) {
    record().hintHidePause = milliseconds;
}

void RecordFrontEnd::userType(Control c, Text typed) {
    if (!acceptsUserInput()) return;
    Field& f = record()[c];
    if (f.digitsOnly) std::erase_if(typed, [&f](char16_t ch) { return !f.takesTyped(ch); });
    if (f.maxLength > 0 && typed.size() > static_cast<std::size_t>(f.maxLength))
        typed.resize(static_cast<std::size_t>(f.maxLength));
    // A memo in its byte form is replaced unread: it has no change event
    // that an unchanged text would have to spare.
    if (c == Control::Message && record().memoInBytes)
        dropMemoBytes();
    else if (f.text == typed)
        return;
    f.text = std::move(typed);
    if (c == Control::Message) memoWritten();
    if (f.kind == FieldKind::Edit) runUserEvent(c, Event::Change);
}

void RecordFrontEnd::userClick(Control c) {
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

void RecordFrontEnd::userDoubleClick(Control c) {
    if (acceptsUserInput()) runUserEvent(c, Event::DblClick);
}

bool RecordFrontEnd::selectBuddyItem(const Text& item) {
    if (!acceptsUserInput()) return false;
    const auto& items = record().buddyItems;
    const auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return false;
    record().buddySelected = static_cast<int>(it - items.begin());
    return true;
}

void RecordFrontEnd::showOutcome(const EventOutcome& outcome) {
    // What a stopped operation could not undo belongs in the box; advice on
    // a failure is left to a front end with room for a second paragraph.
    if ((outcome.kind == EventOutcome::Kind::Stopped || outcome.detailEverywhere) &&
        !outcome.detail.empty())
        showMessage(outcome.message + u"\n" + outcome.detail);
    else
        showMessage(outcome.message);
}

void RecordFrontEnd::runUserEvent(Control c, Event e) {
    if (!sink()) return;
    const EventOutcome outcome = sink()->handleUserEvent(c, e);
    userEventEnded(outcome);
    if (outcome.shown()) showOutcome(outcome);
}

}  // namespace tessarn::app
