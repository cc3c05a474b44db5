// The handlers' operations on the window. A long handler runs on the worker
// and works on the worker's own front end; every other handler runs on the
// GUI thread and works on the window's record. The worker is set and taken
// back on the GUI thread while no handler runs, and the GUI thread makes none
// of these calls while it is set (user input is refused then).
#include "gui/qt_frontend.h"

#include "gui/qt_text.h"
#include "gui/work_frontend.h"

#include <QLabel>

namespace tessarn::gui {

using app::Colour;
using app::Control;
using app::Text;

Text QtFrontEnd::text(Control c) const {
    return m_work ? m_work->text(c) : RecordFrontEnd::text(c);
}
void QtFrontEnd::setText(Control c, const Text& text) {
    m_work ? m_work->setText(c, text) : RecordFrontEnd::setText(c, text);
}
crypto::Bytes QtFrontEnd::memoBytes(int codePage) const {
    return m_work ? m_work->memoBytes(codePage) : RecordFrontEnd::memoBytes(codePage);
}
void QtFrontEnd::setMemoBytes(crypto::Bytes bytes, int codePage) {
    m_work ? m_work->setMemoBytes(std::move(bytes), codePage)
           : RecordFrontEnd::setMemoBytes(std::move(bytes), codePage);
}
bool QtFrontEnd::takeMemoBytes(int codePage, crypto::Bytes& out) {
    return m_work ? m_work->takeMemoBytes(codePage, out)
                  : RecordFrontEnd::takeMemoBytes(codePage, out);
}
bool QtFrontEnd::checked(Control c) const {
    return m_work ? m_work->checked(c) : RecordFrontEnd::checked(c);
}
void QtFrontEnd::setChecked(Control c, bool checked) {
    m_work ? m_work->setChecked(c, checked) : RecordFrontEnd::setChecked(c, checked);
}
void QtFrontEnd::click(Control c) {
    m_work ? m_work->click(c) : RecordFrontEnd::click(c);
}
void QtFrontEnd::setEnabled(Control c, bool enabled) {
    m_work ? m_work->setEnabled(c, enabled) : RecordFrontEnd::setEnabled(c, enabled);
}
void QtFrontEnd::setVisible(Control c, bool visible) {
    m_work ? m_work->setVisible(c, visible) : RecordFrontEnd::setVisible(c, visible);
}
void QtFrontEnd::setPasswordChar(Control c, char16_t ch) {
    m_work ? m_work->setPasswordChar(c, ch) : RecordFrontEnd::setPasswordChar(c, ch);
}
void QtFrontEnd::setColour(Control c, Colour colour) {
    m_work ? m_work->setColour(c, colour) : RecordFrontEnd::setColour(c, colour);
}
Text QtFrontEnd::memoLine(int index) const {
    return m_work ? m_work->memoLine(index) : RecordFrontEnd::memoLine(index);
}
int QtFrontEnd::memoLineCount() const {
    return m_work ? m_work->memoLineCount() : RecordFrontEnd::memoLineCount();
}
void QtFrontEnd::setMemoLine(int index, const Text& line) {
    m_work ? m_work->setMemoLine(index, line) : RecordFrontEnd::setMemoLine(index, line);
}
void QtFrontEnd::appendMemoLine(const Text& line) {
    m_work ? m_work->appendMemoLine(line) : RecordFrontEnd::appendMemoLine(line);
}
void QtFrontEnd::clearMemo() {
    m_work ? m_work->clearMemo() : RecordFrontEnd::clearMemo();
}
void QtFrontEnd::saveMemoToFile(const std::string& path, SaveMode mode) {
    m_work ? m_work->saveMemoToFile(path, mode) : RecordFrontEnd::saveMemoToFile(path, mode);
}
void QtFrontEnd::loadMemoFromFile(const std::string& path) {
    m_work ? m_work->loadMemoFromFile(path) : RecordFrontEnd::loadMemoFromFile(path);
}
void QtFrontEnd::createPrivateFolder(const std::string& path) {
    m_work ? m_work->createPrivateFolder(path) : RecordFrontEnd::createPrivateFolder(path);
}
void QtFrontEnd::deleteFile(const std::string& path) {
    m_work ? m_work->deleteFile(path) : RecordFrontEnd::deleteFile(path);
}
std::size_t QtFrontEnd::fileNameLimit(const std::string& folder) const {
    return m_work ? m_work->fileNameLimit(folder) : RecordFrontEnd::fileNameLimit(folder);
}
bool QtFrontEnd::readableByOthers(const std::string& folder) const {
    return m_work ? m_work->readableByOthers(folder) : RecordFrontEnd::readableByOthers(folder);
}
void QtFrontEnd::refreshBuddyList() {
    m_work ? m_work->refreshBuddyList() : RecordFrontEnd::refreshBuddyList();
}
Text QtFrontEnd::selectedBuddyItem() const {
    return m_work ? m_work->selectedBuddyItem() : RecordFrontEnd::selectedBuddyItem();
}
void QtFrontEnd::setHintHidePause(int milliseconds) {
    m_work ? m_work->setHintHidePause(milliseconds)
           : RecordFrontEnd::setHintHidePause(milliseconds);
}
Text QtFrontEnd::bannerLink() const {
    return m_work ? m_work->bannerLink() : RecordFrontEnd::bannerLink();
}

// Work in parts shows its status while it runs and writes it when it ends.
void QtFrontEnd::showWorkStatus(const Text& text) {
    if (m_work) {
        m_work->showWorkStatus(text);
        return;
    }
    auto* label = static_cast<QLabel*>(widget(Control::Status));
    label->setText(toQ(text));
    label->repaint();
}

}  // namespace tessarn::gui
