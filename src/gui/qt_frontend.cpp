#include "gui/qt_frontend.h"

#include "gui/artwork.h"
#include "gui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QValidator>

#include <algorithm>
#include <chrono>

namespace tessarn::gui {

using app::Control;
using app::Event;
using app::Field;
using app::FieldKind;
using app::Text;

namespace {

QString toQ(const Text& t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}
Text toText(const QString& s) {
    return Text(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

// The record joins memo lines with CR LF; the text widget works with LF.
QString memoToWidget(const Text& t) {
    QString s = toQ(t);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}
Text memoFromWidget(const QString& widgetText) {
    QString s = widgetText;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return toText(s);
}

// Button captions are plain texts; Qt reads '&' as a mnemonic marker.
QString buttonCaption(const Text& t) {
    QString s = toQ(t);
    s.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return s;
}

constexpr char kPasswordCharProperty[] = "tessarnPasswordChar";
constexpr int kUnlimitedLength = 1 << 30;

}  // namespace

/// Shows the masking character the record asks for (the platform styles pick
/// their own bullet otherwise), and never reveals the last typed character.
class PasswordCharStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (widget) {
            const QVariant ch = widget->property(kPasswordCharProperty);
            if (ch.isValid() && ch.toInt() != 0) {
                if (hint == SH_LineEdit_PasswordCharacter) return ch.toInt();
                if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
            }
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

namespace {

/// Only digits can be typed. Unlike a plain pattern, it lets the user delete
/// characters of a text that a handler (or the design) put there, such as the
/// initial "Pin": an edit is refused only when it brings in a non-digit.
class DigitsTypingValidator : public QValidator {
public:
    explicit DigitsTypingValidator(QLineEdit* edit) : QValidator(edit) {
        m_previous = edit->text();
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { m_previous = t; });
    }
    State validate(QString& input, int&) const override {
        const QString before = nonDigits(m_previous), after = nonDigits(input);
        if (after.isEmpty()) return Acceptable;
        // A subsequence of the old non-digits: characters were only removed.
        qsizetype j = 0;
        for (qsizetype i = 0; i < before.size() && j < after.size(); ++i)
            if (before[i] == after[j]) ++j;
        return j == after.size() ? Intermediate : Invalid;
    }

private:
    static QString nonDigits(const QString& s) {
        QString out;
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) out.append(c);
        return out;
    }
    QString m_previous;
};

}  // namespace

// ---------------------------------------------------------------------------
// Progress from the worker

void QtFrontEnd::Observer::progress(std::uint64_t done, std::uint64_t total) {
    m_done.store(done);
    m_total.store(total);
    // One report in flight at a time: the GUI thread reads the latest values
    // when it gets to it, so a fast loop cannot flood the event queue.
    if (!m_posted.exchange(true)) {
        QtFrontEnd* owner = &m_owner;
        QMetaObject::invokeMethod(
            m_owner.m_window.get(), [owner] { owner->applyProgress(); }, Qt::QueuedConnection);
    }
}

void QtFrontEnd::Observer::reset() {
    m_cancel.store(false);
    m_done.store(0);
    m_total.store(0);
}

// ---------------------------------------------------------------------------
// Construction

QtFrontEnd::QtFrontEnd(app::WindowState state, std::filesystem::path workDir)
    : HeadlessFrontEnd(std::move(state), std::move(workDir)),
      m_passwordStyle(std::make_unique<PasswordCharStyle>()),
      m_guiThread(std::this_thread::get_id()) {
    buildWindow();
    wireEvents();
    setTabOrder();
}

QtFrontEnd::~QtFrontEnd() {
    stopWork();
    m_window.reset();
}

void QtFrontEnd::stopWork() {
    m_destroying = true;  // message boxes are no longer shown
    if (!m_worker.joinable()) return;
    // The worker may be waiting for a message box on this thread: keep
    // serving events (present() returns at once now) until it is done.
    m_observer.cancel();
    while (!m_workerDone.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_worker.join();
    m_busy = false;
}

template <class W>
W* QtFrontEnd::make(Control c, QWidget* parent, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setGeometry(x, y, w, h);
    const QString name = QString::fromLatin1(app::controlName(c).data(),
                                             static_cast<qsizetype>(app::controlName(c).size()));
    widget->setObjectName(name);
    widget->setAccessibleName(name);
    m_widgets[static_cast<std::size_t>(c)] = widget;
    return widget;
}

QLabel* QtFrontEnd::caption(const QString& text, QWidget* parent, int x, int y, int w,
                            QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 14);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

void QtFrontEnd::buildWindow() {
    m_window = std::make_unique<MainWindowWidget>();
    m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_window->setFixedSize(1095, 466);
    m_window->setWindowIcon(appIcon());
    m_window->setObjectName(QStringLiteral("Tessarn"));
    m_window->setAccessibleName(QStringLiteral("Tessarn"));

    // Tahoma 11 px where it is installed; otherwise its closest relatives.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    m_window->setFont(font);

    // Everything the user can touch sits on the client; it is disabled as a
    // whole while a worker runs. The busy panel lies beside it on the window.
    m_client = new QWidget(m_window.get());
    m_client->setGeometry(0, 0, 1095, 466);
    buildKeySetup(m_client);
    buildMessageCrypter(m_client);
    buildContacts(m_client);
    buildBusyPanel(m_window.get());
}

void QtFrontEnd::buildKeySetup(QWidget* client) {
    auto* box = make<QGroupBox>(Control::KeySetupGroupBox, client, 8, 6, 440, 454);

    auto* i = make<ClickableLineEdit>(Control::I, box, 12, 34, 370, 22);
    caption(QStringLiteral("Password"), box, 12, 20, 200, i);
    make<QLabel>(Control::PWLength, box, 390, 34, 44, 22);
    auto* k = make<ClickableLineEdit>(Control::K, box, 12, 76, 370, 22);
    caption(QStringLiteral("Passphrase"), box, 12, 62, 200, k);
    make<QLabel>(Control::PassphraseLength, box, 390, 76, 44, 22);

    const Control specials[] = {Control::X1, Control::X2, Control::X3,
                                Control::X4, Control::X5, Control::X6};
    for (int n = 0; n < 6; ++n) {
        auto* x = make<ClickableLineEdit>(specials[n], box, 12 + n * 62, 118, 56, 22);
        if (n == 0) caption(QStringLiteral("Special characters"), box, 12, 104, 200, x);
    }

    auto* paranoia = make<QRadioButton>(Control::Default, box, 12, 160, 90, 20);
    caption(QStringLiteral("Key style"), box, 12, 146, 200, paranoia);
    make<QRadioButton>(Control::LUKS, box, 106, 160, 70, 20);
    make<QRadioButton>(Control::ezmode, box, 282, 160, 100, 20);
    // VeraCrypt stands on the window itself, in line with the other styles.
    auto* vera = make<QRadioButton>(Control::VeraCrypt, client, 8 + 184, 6 + 160, 90, 20);
    vera->raise();

    auto* iter = make<ClickableLineEdit>(Control::Iter, box, 12, 202, 90, 22);
    make<QLabel>(Control::PIM, box, 12, 188, 60, 14)->setBuddy(iter);
    make<QPushButton>(Control::Calc, box, 110, 201, 140, 24);
    make<QCheckBox>(Control::CheckHidePWFields, box, 262, 202, 160, 22);

    auto* o = make<ClickableLineEdit>(Control::O, box, 12, 244, 370, 22);
    caption(QStringLiteral("Key"), box, 12, 230, 200, o);
    make<QLabel>(Control::KeysizeLength, box, 390, 244, 44, 22);
    make<ClickableLineEdit>(Control::HashSalt1, box, 12, 272, 180, 22);
    make<ClickableLineEdit>(Control::HashSalt2, box, 200, 272, 180, 22);

    auto* status = make<QLabel>(Control::Status, box, 12, 290, 416, 76);
    QFont statusFont = status->font();
    statusFont.setPixelSize(16);
    statusFont.setBold(true);
    status->setFont(statusFont);
    QPalette red = status->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    status->setPalette(red);
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QtFrontEnd::buildMessageCrypter(QWidget* client) {
    auto* box = make<QGroupBox>(Control::MessageCrypterGroupBox, client, 456, 6, 400, 454);
    auto* memo = make<MemoEdit>(Control::Message, box, 12, 20, 376, 178);
    memo->setTabChangesFocus(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setAccessibleDescription(
        QStringLiteral("Double click, or Ctrl+Shift+Delete, empties the message."));

    auto* options = make<QGroupBox>(Control::CryptoBox, box, 12, 204, 376, 96);
    const Control singles[] = {Control::Algo1, Control::Algo2, Control::Algo3, Control::Algo4};
    for (int n = 0; n < 4; ++n) make<QRadioButton>(singles[n], options, 10, 18 + n * 18, 130, 18);
    const Control cascades[] = {Control::Algo5, Control::Algo6, Control::Algo7};
    for (int n = 0; n < 3; ++n) make<QRadioButton>(cascades[n], options, 150, 18 + n * 18, 216, 18);

    make<QPushButton>(Control::Cipher, box, 12, 308, 182, 28);
    make<QPushButton>(Control::Plain, box, 206, 308, 182, 28);
    auto* banner = make<BannerButton>(Control::Image1, box, 12, 346, 376, 96);
    banner->setAccessibleDescription(
        QStringLiteral("Support Tessarn when you shop online: opens the shopping link."));
}

void QtFrontEnd::buildContacts(QWidget* client) {
    auto* box = make<QGroupBox>(Control::BuddylistGroupBox, client, 864, 6, 223, 454);
    auto* list = make<BuddyListWidget>(Control::BuddyList, box, 12, 20, 199, 196);
    list->setAccessibleDescription(
        QStringLiteral("Click selects a contact; double click or Enter loads it."));
    auto* name = make<ClickableLineEdit>(Control::BuddyNameEdit, box, 12, 236, 199, 22);
    caption(QStringLiteral("Contact name"), box, 12, 222, 199, name);
    make<QPushButton>(Control::AddBuddyBtn, box, 12, 266, 199, 26);
    make<QPushButton>(Control::DeleteBuddyBtn, box, 12, 298, 199, 26);
    auto* pw = make<ClickableLineEdit>(Control::BddyLstPw, box, 12, 348, 199, 22);
    caption(QStringLiteral("Buddy-list password"), box, 12, 334, 199, pw);
    auto* pin = make<ClickableLineEdit>(Control::Pin, box, 12, 392, 90, 22);
    caption(QStringLiteral("PIN"), box, 12, 378, 199, pin);
}

void QtFrontEnd::buildBusyPanel(QWidget* top) {
    m_busyPanel = new QWidget(top);
    m_busyPanel->setObjectName(QStringLiteral("BusyPanel"));
    m_busyPanel->setGeometry(20, 378, 416, 70);
    auto* label = new QLabel(
        QStringLiteral("Working. The window is locked until the operation ends."), m_busyPanel);
    label->setGeometry(0, 0, 416, 16);
    m_progress = new QProgressBar(m_busyPanel);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setGeometry(0, 22, 316, 22);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_busyPanel);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(326, 21, 90, 24);
    m_busyPanel->hide();
}

void QtFrontEnd::wireEvents() {
    for (const Field& f : state().fields) {
        QWidget* w = widget(f.id);
        if (!w) continue;
        const Control c = f.id;
        switch (f.kind) {
            case FieldKind::Edit: {
                auto* edit = static_cast<ClickableLineEdit*>(w);
                edit->setStyle(m_passwordStyle.get());
                if (f.digitsOnly) edit->setValidator(new DigitsTypingValidator(edit));
                QObject::connect(edit, &QLineEdit::textEdited, edit,
                                 [this, c](const QString& t) { userEdited(c, t); });
                break;
            }
            case FieldKind::Memo: {
                auto* memo = static_cast<MemoEdit*>(w);
                QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [this] {
                    if (!m_pushing) m_memoDirty = true;
                });
                memo->onDoubleClick = [this] { userDoubleClicked(Control::Message); };
                auto* clear = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                                            memo, nullptr, nullptr, Qt::WidgetShortcut);
                QObject::connect(clear, &QShortcut::activated, memo,
                                 [this] { userDoubleClicked(Control::Message); });
                break;
            }
            case FieldKind::Button:
            case FieldKind::RadioButton:
            case FieldKind::CheckBox:
            case FieldKind::Picture: {
                auto* button = static_cast<QAbstractButton*>(w);
                if (auto* radio = qobject_cast<QRadioButton*>(button))
                    radio->setAutoExclusive(false);  // the record decides, not Qt
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [this, c] { userClicked(c); });
                break;
            }
            case FieldKind::FileList: {
                auto* list = static_cast<BuddyListWidget*>(w);
                list->onClick = [this](int row) {
                    if (!acceptingInput()) return;
                    flushMemo();
                    if (row >= 0 && static_cast<std::size_t>(row) < m_shownItems.size())
                        selectBuddyItem(m_shownItems[static_cast<std::size_t>(row)]);
                    userClick(Control::BuddyList);
                    afterUserAction();
                };
                list->onDoubleClick = [this](int row) {
                    if (!acceptingInput()) return;
                    flushMemo();
                    if (row >= 0 && static_cast<std::size_t>(row) < m_shownItems.size())
                        selectBuddyItem(m_shownItems[static_cast<std::size_t>(row)]);
                    else
                        state().buddySelected = -1;
                    userDoubleClick(Control::BuddyList);
                    afterUserAction();
                };
                break;
            }
            default:
                break;
        }
    }
    auto* pw = static_cast<ClickableLineEdit*>(widget(Control::BddyLstPw));
    pw->onClick = [this] { userClicked(Control::BddyLstPw); };
    pw->onTabFocus = [this] { userClicked(Control::BddyLstPw); };

    QObject::connect(m_cancel, &QPushButton::clicked, m_cancel, [this] { requestCancel(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_window.get(), nullptr, nullptr,
                                 Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, m_window.get(), [this] {
        if (m_busy) requestCancel();
    });

    m_window->onCloseRequest = [this] {
        if (!m_busy) return true;
        // The worker owns the record; the window closes when it has ended.
        m_closePending = true;
        requestCancel();
        return false;
    };
}

void QtFrontEnd::setTabOrder() {
    const Control order[] = {Control::I,
                             Control::K,
                             Control::X1,
                             Control::X2,
                             Control::X3,
                             Control::X4,
                             Control::X5,
                             Control::X6,
                             Control::Default,
                             Control::LUKS,
                             Control::VeraCrypt,
                             Control::ezmode,
                             Control::Iter,
                             Control::Calc,
                             Control::CheckHidePWFields,
                             Control::O,
                             Control::HashSalt1,
                             Control::HashSalt2,
                             Control::Message,
                             Control::Algo1,
                             Control::Algo2,
                             Control::Algo3,
                             Control::Algo4,
                             Control::Algo5,
                             Control::Algo6,
                             Control::Algo7,
                             Control::Cipher,
                             Control::Plain,
                             Control::Image1,
                             Control::BuddyList,
                             Control::BuddyNameEdit,
                             Control::AddBuddyBtn,
                             Control::DeleteBuddyBtn,
                             Control::BddyLstPw,
                             Control::Pin};
    for (std::size_t n = 1; n < std::size(order); ++n)
        QWidget::setTabOrder(widget(order[n - 1]), widget(order[n]));
    QWidget::setTabOrder(widget(Control::Pin), m_cancel);
}

QWidget* QtFrontEnd::window() const {
    return m_window.get();
}

QWidget* QtFrontEnd::widget(Control c) const {
    return m_widgets[static_cast<std::size_t>(c)];
}

bool QtFrontEnd::onGuiThread() const {
    return std::this_thread::get_id() == m_guiThread;
}

// ---------------------------------------------------------------------------
// Record -> widgets

void QtFrontEnd::showCentred() {
    pushToWidgets();
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        m_window->move(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }
    m_window->show();
}

void QtFrontEnd::pushToWidgets() {
    if (m_busy) return;  // the worker owns the record until it ends
    m_pushing = true;
    const app::WindowState& s = state();
    const QString title = toQ(s.caption);
    if (m_title != title) {
        m_title = title;
        m_window->setWindowTitle(title);
    }
    for (const Field& f : s.fields) pushField(f);
    if (m_shownHintPause != s.hintHidePause) {
        m_shownHintPause = s.hintHidePause;
        for (QWidget* w : m_widgets)
            if (w) w->setToolTipDuration(s.hintHidePause);
    }
    m_pushing = false;
}

void QtFrontEnd::pushField(const Field& f) {
    QWidget* w = widget(f.id);
    if (!w) return;
    // Only the field's own state: the client may be locked around it.
    if (w->testAttribute(Qt::WA_ForceDisabled) == f.enabled) w->setEnabled(f.enabled);
    if (w->isHidden() == f.visible) w->setVisible(f.visible);
    const QString hint = toQ(f.hint);
    if (w->toolTip() != hint) w->setToolTip(hint);

    switch (f.kind) {
        case FieldKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(w);
            const QString text = toQ(f.text);
            // The length limit binds typing only: a handler may put in more.
            const int limit = f.maxLength > 0 ? f.maxLength : kUnlimitedLength;
            const int needed = std::max<int>(limit, static_cast<int>(text.size()));
            if (edit->maxLength() < needed) edit->setMaxLength(needed);
            if (edit->text() != text) edit->setText(text);
            if (edit->maxLength() != needed) edit->setMaxLength(needed);
            const QString cue = toQ(f.cue);
            if (edit->placeholderText() != cue) edit->setPlaceholderText(cue);
            const int mask = f.passwordChar;
            if (edit->property(kPasswordCharProperty).toInt() != mask) {
                edit->setProperty(kPasswordCharProperty, mask);
                edit->setStyle(m_passwordStyle.get());  // re-reads the masking character
            }
            const auto echo = mask ? QLineEdit::Password : QLineEdit::Normal;
            if (edit->echoMode() != echo) edit->setEchoMode(echo);
            QPalette palette = edit->palette();
            const QColor base = f.colour == app::Colour::Red
                                    ? QColor(Qt::red)
                                    : m_window->palette().color(QPalette::Base);
            if (palette.color(QPalette::Base) != base) {
                palette.setColor(QPalette::Base, base);
                edit->setPalette(palette);
            }
            break;
        }
        case FieldKind::Memo: {
            if (f.text != m_shownMemo) {
                m_shownMemo = f.text;
                static_cast<QPlainTextEdit*>(w)->setPlainText(memoToWidget(f.text));
            }
            m_memoDirty = false;
            break;
        }
        case FieldKind::Label: {
            auto* label = static_cast<QLabel*>(w);
            label->setTextFormat(Qt::PlainText);
            const QString text = toQ(f.text);
            if (label->text() != text) label->setText(text);
            break;
        }
        case FieldKind::Button:
        case FieldKind::RadioButton:
        case FieldKind::CheckBox: {
            auto* button = static_cast<QAbstractButton*>(w);
            const QString text = buttonCaption(f.text);
            if (button->text() != text) button->setText(text);
            if (f.kind != FieldKind::Button && button->isChecked() != f.checked)
                button->setChecked(f.checked);
            break;
        }
        case FieldKind::GroupBox: {
            auto* box = static_cast<QGroupBox*>(w);
            const QString title = buttonCaption(f.text);
            if (box->title() != title) box->setTitle(title);
            break;
        }
        case FieldKind::FileList:
            pushList();
            break;
        default:
            break;
    }
}

void QtFrontEnd::pushList() {
    auto* list = static_cast<QListWidget*>(widget(Control::BuddyList));
    const app::WindowState& s = state();
    if (s.buddyItems != m_shownItems) {
        m_shownItems = s.buddyItems;
        list->clear();
        for (const Text& item : m_shownItems) list->addItem(toQ(item));
    }
    const int row = s.buddySelected;
    if (row >= 0 && row < list->count()) {
        if (list->currentRow() != row || !list->item(row)->isSelected()) list->setCurrentRow(row);
    } else if (list->currentRow() != -1 || !list->selectedItems().isEmpty()) {
        list->clearSelection();
        list->setCurrentRow(-1);
    }
}

// ---------------------------------------------------------------------------
// Widgets -> record

void QtFrontEnd::flushMemo() {
    if (!m_memoDirty) return;
    m_memoDirty = false;
    const Text text =
        memoFromWidget(static_cast<QPlainTextEdit*>(widget(Control::Message))->toPlainText());
    m_shownMemo = text;
    userType(Control::Message, text);
}

void QtFrontEnd::userEdited(Control c, const QString& widgetText) {
    if (!acceptingInput()) return;
    flushMemo();
    Field& f = state()[c];
    const Text text = toText(widgetText);
    const bool withinLimits =
        (f.maxLength <= 0 || text.size() <= static_cast<std::size_t>(f.maxLength)) &&
        (!f.digitsOnly || std::all_of(text.begin(), text.end(),
                                      [](char16_t ch) { return ch >= u'0' && ch <= u'9'; }));
    if (withinLimits) {
        userType(c, text);
    } else if (f.text != text) {
        // What the widget let through is what the field holds: a handler put a
        // longer text (or a non-digit) there, and the user only deleted from it.
        f.text = text;
        runUserEvent(c, Event::Change);
    }
    afterUserAction();
}

void QtFrontEnd::userClicked(Control c) {
    if (!acceptingInput()) return;
    flushMemo();
    userClick(c);
    afterUserAction();
}

void QtFrontEnd::userDoubleClicked(Control c) {
    if (!acceptingInput()) return;
    flushMemo();
    userDoubleClick(c);
    afterUserAction();
}

void QtFrontEnd::commitPendingEdits() {
    if (!m_busy) flushMemo();
}

void QtFrontEnd::afterUserAction() {
    // A long handler pushes when it ends; everything else shows at once
    // (also what the widget changed on its own, e.g. a radio unchecking itself).
    if (!m_busy) pushToWidgets();
}

// ---------------------------------------------------------------------------
// Running handlers

bool QtFrontEnd::isLongEvent(Control c, Event e) {
    switch (c) {
        case Control::Calc:
        case Control::Cipher:
        case Control::Plain:
        case Control::AddBuddyBtn:
        case Control::DeleteBuddyBtn:
            return e == Event::Click;
        case Control::BuddyList:
            return e == Event::DblClick;
        default:
            return false;
    }
}

void QtFrontEnd::runUserEvent(Control c, Event e) {
    if (m_busy) return;
    if (isLongEvent(c, e) && sink()) {
        startWorker(c, e);
        return;
    }
    HeadlessFrontEnd::runUserEvent(c, e);
}

void QtFrontEnd::startWorker(Control c, Event e) {
    if (m_worker.joinable()) m_worker.join();
    m_busy = true;
    m_workerDone = false;
    m_observer.reset();
    lock();
    app::EventSink* target = sink();
    m_worker = std::thread([this, target, c, e] {
        try {
            crypto::ScopedObserver scope(&m_observer);
            target->userEvent(c, e);  // shows what the handler raises
        } catch (...) {
            // userEvent shows every failure itself; nothing may escape the thread.
        }
        m_workerDone = true;
        QMetaObject::invokeMethod(
            m_window.get(), [this] { workerFinished(); }, Qt::QueuedConnection);
    });
}

void QtFrontEnd::workerFinished() {
    if (m_destroying || !m_busy) return;
    if (m_worker.joinable()) m_worker.join();
    m_busy = false;
    pushToWidgets();
    unlock();
    if (m_closePending) {
        m_closePending = false;
        m_window->close();
    }
}

void QtFrontEnd::lock() {
    m_focusBeforeLock = QApplication::focusWidget();
    m_client->setEnabled(false);
    m_progress->setRange(0, 0);  // moving bar until the first report
    m_progress->setValue(0);
    m_cancel->setEnabled(true);
    m_busyPanel->show();
    m_busyPanel->raise();
    if (m_window->isVisible()) m_cancel->setFocus(Qt::OtherFocusReason);
}

void QtFrontEnd::unlock() {
    m_busyPanel->hide();
    m_client->setEnabled(true);
    QWidget* back = m_focusBeforeLock;
    if (back && back->isEnabled() && back->isVisible()) back->setFocus(Qt::OtherFocusReason);
    m_focusBeforeLock = nullptr;
}

void QtFrontEnd::requestCancel() {
    if (!m_busy) return;
    m_observer.cancel();
    m_cancel->setEnabled(false);
}

void QtFrontEnd::applyProgress() {
    m_observer.delivered();
    const std::uint64_t total = m_observer.total(), done = std::min(m_observer.done(), total);
    if (total == 0) return;
    if (m_progress->maximum() != 1000) m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(done * 1000 / total));
    if (onProgress) onProgress(done, total);
}

bool QtFrontEnd::waitUntilIdle(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_busy) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (m_busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Status line and message boxes, from either thread

void QtFrontEnd::repaintStatus() {
    HeadlessFrontEnd::repaintStatus();
    auto* label = static_cast<QLabel*>(widget(Control::Status));
    const QString text = toQ(state()[Control::Status].text);
    if (onGuiThread()) {
        label->setText(text);
        label->repaint();
        return;
    }
    QMetaObject::invokeMethod(
        label, [label, text] { label->setText(text); }, Qt::QueuedConnection);
}

void QtFrontEnd::showMessage(const Text& text) {
    HeadlessFrontEnd::showMessage(text);
    const QString message = toQ(text);
    if (onGuiThread()) {
        present(message);
        return;
    }
    if (m_destroying) return;
    // The handler waits for the box to be closed, as a modal box makes it.
    QMetaObject::invokeMethod(
        m_window.get(), [this, message] { present(message); }, Qt::BlockingQueuedConnection);
}

void QtFrontEnd::present(const QString& text) {
    if (m_destroying || m_closePending) return;
    if (m_presenter) {
        m_presenter(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, m_title, text, QMessageBox::Ok, m_window.get());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace tessarn::gui
