// The status line, the message boxes and the questions. The worker shows no
// box: its work asks and refuses at its start and end, here.
#include "gui/qt_frontend.h"

#include "window_logic/settings.h"

#include "gui/announcer.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

namespace tessarn::gui {

using app::Control;
using app::EventOutcome;
using app::Text;

namespace {

const QString kBoxTitle = QStringLiteral("Tessarn");
// Wide enough for the title bar to show the title, and for the second
// paragraphs to read as paragraphs rather than columns.
constexpr int kBoxMinimumWidth = 380;

QMessageBox::Icon iconOf(BoxMessage::Kind kind) {
    switch (kind) {
        case BoxMessage::Kind::Refusal:
            return QMessageBox::Warning;
        case BoxMessage::Kind::Error:
            return QMessageBox::Critical;
        case BoxMessage::Kind::Cancelled:
        case BoxMessage::Kind::Notice:
            break;
    }
    return QMessageBox::Information;
}

void keepWide(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(kBoxMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

void QtFrontEnd::writeStatus(const QString& text) {
    auto* label = static_cast<QLabel*>(widget(Control::Status));
    if (label->text() == text) return;
    label->setText(text);
    m_announcer->announce(text);
}

void QtFrontEnd::repaintStatus() {
    writeStatus(toQ(record()[Control::Status].text));
    widget(Control::Status)->repaint();
}

// Work shows its status while it runs and writes it when it ends.
void QtFrontEnd::showWorkStatus(const Text& text) {
    writeStatus(toQ(text));
    widget(Control::Status)->repaint();
}

void QtFrontEnd::showStatus(const QString& text) {
    writeStatus(text);
}

// Refusals come from the handlers themselves. The window under the box
// shows what led to it (a field turned red); while work runs, the status
// line keeps showing the work's status.
void QtFrontEnd::showMessage(const Text& text) {
    if (!boxesHeldBack()) {
        auto* label = static_cast<QLabel*>(widget(Control::Status));
        const QString status = label->text();
        pushRecord(record(), false);
        if (busy()) writeStatus(status);
    }
    present(BoxMessage{BoxMessage::Kind::Refusal, toQ(text), {}});
}

void QtFrontEnd::showWarning(const Text& text) {
    showMessage(text);
}

void QtFrontEnd::noticeOnce(const std::string& key, const Text& text) {
    if (text.empty() || m_noticed.contains(key) || app::loadSwitch(key, m_settingsFile)) return;
    m_noticed.insert(key);
    present(BoxMessage{BoxMessage::Kind::Notice, toQ(text), {}});
    rememberSetting(key, true);
}

// Failures and Cancel, once the handler has ended and the record is settled.
void QtFrontEnd::showOutcome(const EventOutcome& outcome) {
    BoxMessage message;
    message.kind = outcome.kind == EventOutcome::Kind::Failed ? BoxMessage::Kind::Error
                                                              : BoxMessage::Kind::Cancelled;
    message.text = toQ(outcome.message);
    message.detail = toQ(outcome.detail);
    present(message);
}

bool QtFrontEnd::ask(const Text& question, const Text& goOn, const Text& stop) {
    return askNow(toQ(question), toQ(goOn), toQ(stop));
}

bool QtFrontEnd::askNow(const QString& text, const QString& goOn, const QString& stop) {
    if (boxesHeldBack()) return false;
    if (m_asker) return m_asker(text, goOn, stop);
    QMessageBox box(QMessageBox::Question, kBoxTitle, text, QMessageBox::NoButton, m_window.get());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(goOn, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(stop, QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    keepWide(box);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == yes;
}

std::unique_ptr<QMessageBox> QtFrontEnd::makeBox(const BoxMessage& message) const {
    auto box = std::make_unique<QMessageBox>(iconOf(message.kind), kBoxTitle, message.text,
                                             QMessageBox::Ok, m_window.get());
    box->setTextFormat(Qt::PlainText);
    if (!message.detail.isEmpty()) box->setInformativeText(message.detail);
    keepWide(*box);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

void QtFrontEnd::present(const BoxMessage& message) {
    if (boxesHeldBack()) return;
    // Not announced: a box is an alert, which a screen reader speaks itself
    // when it comes up (Orca says "alert Tessarn." and its text); announced
    // too, its text was heard again and again.
    if (m_presenter) {
        m_presenter(message);
        return;
    }
    makeBox(message)->exec();
}

// A setting that cannot be written is no reason to stop: the user hears of
// it, and the window goes on with the choice made.
void QtFrontEnd::rememberSetting(const std::string& key, bool on) {
    if (!m_settingsFile) return;
    try {
        app::saveSwitch(key, on, m_settingsFile);
    } catch (const std::exception& e) {
        showWarning(toText(QCoreApplication::translate(
                               "Messages", "The setting could not be saved for the next start: %1")
                               .arg(QString::fromUtf8(e.what()))));
    }
}

// Through the desktop's URL handler, never a shell; the logic has checked
// that it is an https link.
void QtFrontEnd::openLink(const Text& url) {
    QDesktopServices::openUrl(QUrl(toQ(url), QUrl::StrictMode));
}

}  // namespace tessarn::gui
