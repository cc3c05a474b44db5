// The binding between the record and the widgets: user input goes into the
// record (and runs the change events), and the record is pushed back to the
// widgets when a handler ends.
#include "gui/qt_frontend.h"

#include "gui/accessible.h"
#include "gui/artwork.h"
#include "gui/digits_validator.h"
#include "gui/memo_view.h"
#include "gui/password_style.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"
#include "window_logic/settings.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace tessarn::gui {

using app::Control;
using app::Event;
using app::Field;
using app::FieldKind;
using app::Text;

namespace {

constexpr int kUnlimitedLength = 1 << 30;

}  // namespace

void QtFrontEnd::wireEvents() {
    for (const Field& f : record().fields) {
        QWidget* w = widget(f.id);
        if (!w) continue;
        const Control c = f.id;
        switch (f.kind) {
            case FieldKind::Edit: {
                auto* edit = static_cast<ClickableLineEdit*>(w);
                edit->setStyle(m_passwordStyle.get());
                if (f.digitsOnly) edit->setValidator(new DigitsTypingValidator(edit));
                // Every change but the window's own pushes is the user's:
                // typing, and also a text that assistive technology sets.
                QObject::connect(edit, &QLineEdit::textChanged, edit,
                                 [this, c](const QString& t) { userEdited(c, t); });
                break;
            }
            case FieldKind::Memo:
                wireMemo(static_cast<MemoView*>(w));
                break;
            case FieldKind::Button:
            case FieldKind::RadioButton:
            case FieldKind::CheckBox:
            case FieldKind::Picture: {
                auto* button = static_cast<QAbstractButton*>(w);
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
                        record().buddySelected = -1;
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
        if (busy()) requestCancel();
    });

    m_window->onCloseRequest = [this] {
        if (!busy()) {
            clearCopiedKey();
            return true;
        }
        // The work's end writes the record; the window closes after it.
        m_closeWhenDone = true;
        requestCancel();
        return false;
    };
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
    // Given at the show, not when the window is built: the program may still
    // be drawing its icon then.
    if (!m_window->testAttribute(Qt::WA_SetWindowIcon)) m_window->setWindowIcon(appIcon());
    m_window->show();
    startPimCalibration();
}

void QtFrontEnd::pushToWidgets() {
    if (busy()) return;  // the window shows the record as it was until the worker ends
    // The memo is read in the form the record keeps it (pushMemo).
    pushRecord(record());
}

void QtFrontEnd::pushRecord(const app::WindowState& s, bool withMemo) {
    m_pushing = true;
    const QString title = toQ(s.caption);
    if (m_title != title) {
        m_title = title;
        m_window->setWindowTitle(title);
    }
    for (const Field& f : s.fields) {
        pushField(f, withMemo);
        if (f.kind == FieldKind::FileList) pushList(s);
    }
    pushPimEstimate(s);
    // Without a link the banner is a picture, not a link.
    const bool link = app::isAcceptedBannerLink(s.bannerLink);
    QWidget* banner = widget(Control::Image1);
    if (banner->cursor().shape() != (link ? Qt::PointingHandCursor : Qt::ArrowCursor))
        banner->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_shownHintPause != s.hintHidePause) {
        m_shownHintPause = s.hintHidePause;
        for (QWidget* w : m_widgets)
            if (w) w->setToolTipDuration(s.hintHidePause);
    }
    m_pushing = false;
}

void QtFrontEnd::pushField(const Field& f, bool withMemo) {
    QWidget* w = widget(f.id);
    if (!w) return;
    // A control that goes away with the focus hands it on first.
    const bool goes =
        (!f.enabled && !w->testAttribute(Qt::WA_ForceDisabled)) || (!f.visible && !w->isHidden());
    if (goes && w->isAncestorOf(m_window->focusWidget())) passFocusOn(w);
    // Only the field's own state: the client may be locked around it.
    if (w->testAttribute(Qt::WA_ForceDisabled) == f.enabled) w->setEnabled(f.enabled);
    if (w->isHidden() == f.visible) w->setVisible(f.visible);
    const QString hint = toQ(f.hint);
    if (w->toolTip() != hint) w->setToolTip(hint);

    switch (f.kind) {
        case FieldKind::Edit:
            pushEdit(f, static_cast<QLineEdit*>(w));
            break;
        case FieldKind::Memo:
            if (withMemo) pushMemo(f);
            break;
        case FieldKind::Label: {
            auto* label = static_cast<QLabel*>(w);
            label->setTextFormat(Qt::PlainText);
            const QString text = toQ(f.text);
            if (f.id == Control::Status)
                writeStatus(text);
            else if (label->text() != text)
                label->setText(text);
            break;
        }
        case FieldKind::Button:
        case FieldKind::RadioButton:
        case FieldKind::CheckBox: {
            auto* button = static_cast<QAbstractButton*>(w);
            const QString text = buttonCaption(f.text);
            if (button->text() != text) button->setText(text);
            if (f.kind != FieldKind::Button && button->isChecked() != f.checked)
                pushChecked(button, f.checked);
            break;
        }
        case FieldKind::GroupBox: {
            auto* box = static_cast<QGroupBox*>(w);
            const QString title = buttonCaption(f.text);
            if (box->title() != title) box->setTitle(title);
            break;
        }
        default:
            break;
    }
}

void QtFrontEnd::pushEdit(const Field& f, QLineEdit* edit) {
    // The mask first: what the field is given afterwards reaches assistive
    // technology masked (see MaskedTextEvents).
    const int mask = f.passwordChar;
    if (edit->property(kPasswordCharProperty).toInt() != mask) {
        edit->setProperty(kPasswordCharProperty, mask);
        edit->setStyle(m_passwordStyle.get());  // re-reads the masking character
    }
    const auto echo = mask ? QLineEdit::Password : QLineEdit::Normal;
    if (edit->echoMode() != echo) {
        edit->setEchoMode(echo);
        exposeAnew(edit);  // read as a password field from now on
    }
    // A hidden field (the salts) keeps its text in the record alone:
    // nothing can read it off the widget.
    const QString text = f.visible ? toQ(f.text) : QString();
    // The length limit binds typing only: a handler may put in more.
    const int limit = f.maxLength > 0 ? f.maxLength : kUnlimitedLength;
    const int needed = std::max<int>(limit, static_cast<int>(text.size()));
    if (edit->maxLength() < needed) edit->setMaxLength(needed);
    if (edit->text() != text) {
        edit->setText(text);
        // A text a handler put there is read from its start (the key).
        edit->setCursorPosition(0);
    }
    if (edit->maxLength() != needed) edit->setMaxLength(needed);
    const QString cue = toQ(f.cue);
    if (edit->placeholderText() != cue) edit->setPlaceholderText(cue);
    QPalette palette = edit->palette();
    const QColor base =
        f.colour == app::Colour::Red ? QColor(Qt::red) : m_window->palette().color(QPalette::Base);
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        edit->setPalette(palette);
    }
}

void QtFrontEnd::pushChecked(QAbstractButton* button, bool checked) {
    auto* radio = qobject_cast<QRadioButton*>(button);
    if (!radio) {
        button->setChecked(checked);
        return;
    }
    // Qt keeps a group's selected radio button from being cleared; the
    // record may clear it (no choice at all).
    radio->setAutoExclusive(checked);
    radio->setChecked(checked);
    radio->setAutoExclusive(true);
    if (checked) ChoiceButton::makeTabStop(radio);
}

bool QtFrontEnd::holdsSecret(const QWidget* w) const {
    return std::any_of(std::begin(kSecretFields), std::end(kSecretFields),
                       [this, w](Control c) { return widget(c) == w; });
}

void QtFrontEnd::passFocusOn(QWidget* leaving) {
    // Qt would hand the focus to the next control in the Tab order whatever
    // it holds, and a secret field takes it by selecting all of itself,
    // which a screen reader reads out (the key, after Hide Characters).
    const auto takes = [this, leaving](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
               w->window() == leaving->window() && !leaving->isAncestorOf(w) && !holdsSecret(w);
    };
    for (QWidget* w = leaving->nextInFocusChain(); w != leaving; w = w->nextInFocusChain()) {
        if (takes(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    leaving->clearFocus();
}

void QtFrontEnd::pushList(const app::WindowState& s) {
    auto* list = static_cast<QListWidget*>(widget(Control::BuddyList));
    if (s.buddyItems != m_shownItems) {
        m_shownItems = s.buddyItems;
        list->clear();
        for (const Text& item : m_shownItems) list->addItem(toQ(item));
    }
    const int row = s.buddySelected;
    if (row >= 0 && row < list->count()) {
        if (list->currentRow() != row || !list->item(row)->isSelected()) list->setCurrentRow(row);
    } else if (!list->selectedItems().isEmpty()) {
        // The focus frame stays where it is (the list frames an item when it
        // takes the focus): it selects nothing, and a screen reader speaks
        // the framed entry instead of only "list with N items".
        list->clearSelection();
    }
}

// ---------------------------------------------------------------------------
// Widgets -> record

void QtFrontEnd::userEdited(Control c, const QString& widgetText) {
    if (!acceptingInput()) return;
    flushMemo();
    Field& f = record()[c];
    const Text text = toText(widgetText);
    const bool withinLimits =
        (f.maxLength <= 0 || text.size() <= static_cast<std::size_t>(f.maxLength)) &&
        std::all_of(text.begin(), text.end(), [&f](char16_t ch) { return f.takesTyped(ch); });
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
    if (!acceptingInput() || flushMemoAside([this, c] { clickNow(c); })) return;
    clickNow(c);
}

void QtFrontEnd::clickNow(Control c) {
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
    if (!busy()) flushMemo();
}

void QtFrontEnd::afterUserAction() {
    // A long handler pushes when it ends; everything else shows at once
    // (also what the widget changed on its own, e.g. a radio unchecking itself).
    if (!busy()) pushToWidgets();
}

}  // namespace tessarn::gui
