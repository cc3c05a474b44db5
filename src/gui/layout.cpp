// The layout of the controls: where each field of the record sits on the
// fixed window, and the order in which Tab visits them.
#include "gui/qt_frontend.h"

#include "core/profile_file.h"
#include "gui/accessible.h"
#include "gui/announcer.h"
#include "gui/progress_bar.h"
#include "gui/qt_text.h"
#include "gui/widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace tessarn::gui {

using app::Control;
using app::Event;
using app::Field;
using app::FieldKind;
using app::Text;

// The buddy is the field this label names to a screen reader, so the field has to be built before
// its caption; nullptr makes a heading that belongs to no single field. At 14 pixels high, a
// caption placed 14 above its field ends exactly where the field begins: the password field at y
// 34 has its caption at 20.
QLabel* QtFrontEnd::caption(const QString& text, QWidget* parent, int x, int y, int w,
                            QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 14);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

QLabel* QtFrontEnd::valueLabel(Control c, QWidget* parent, int x, int y, const QString& counts,
                               const QString& format) {
    auto* label = make<QLabel>(c, parent, x, y, 44, 22);
    exposeAsValueLabel(label, counts, format);
    return label;
}

// Takes the field whose characters are counted, so that field must exist first. The two formats
// are the spoken wordings, one for the field's length alone and one for the length with the salt.
QLabel* QtFrontEnd::lengthLabel(Control c, QWidget* parent, int x, int y, const QLineEdit* counted,
                                const QString& length, const QString& sum) {
    auto* label = make<QLabel>(c, parent, x, y, 44, 22);
    exposeAsLengthLabel(label, counted, length, sum);
    return label;
}

// Buttons with the same parent form one exclusive group, as Qt groups them by parent. The search
// below therefore looks at direct children only, and index 0 exists because the new button is
// already among them. Whichever button is built first under a parent becomes its Tab stop, so the
// order of the calls matters.
QRadioButton* QtFrontEnd::radio(Control c, QWidget* parent, int x, int y, int w, int h) {
    auto* button = make<ChoiceButton>(c, parent, x, y, w, h);
    exposeAsRadioButton(button);
    // The first button of a group is its Tab stop until one is selected.
    ChoiceButton::makeTabStop(parent->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)[0]);
    return button;
}

void QtFrontEnd::buildWindow() {
    m_window = std::make_unique<MainWindowWidget>();
    // CustomizeWindowHint drops the default decorations, so the hints listed here are all the
    // window asks for. There is no maximize button among them, as the size is fixed.
    m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The three boxes fill this width: 8 + 440 = 448, then 456 + 400 = 856, then 864 + 223 = 1087,
    // with 8 pixels between them and at the right edge. A wider box means moving its neighbours
    // and changing this size and the client's.
    m_window->setFixedSize(1095, 466);
    m_window->setObjectName(QStringLiteral("Tessarn"));
    exposeAsWindow(m_window.get());

    // Tahoma 11 px where it is installed; otherwise its closest relatives.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels rather than points: the controls have fixed pixel positions, and a size in points
    // would grow with the screen's logical resolution and overflow them.
    font.setPixelSize(11);
    m_window->setFont(font);

    // Everything the user can touch sits on the client; it is disabled as a
    // whole while a worker runs. The busy panel lies beside it on the window.
    m_client = new QWidget(m_window.get());
    m_client->setGeometry(0, 0, 1095, 466);
    buildKeySetup(m_client);
    buildMessageCrypter(m_client);
    buildContacts(m_client);
    // A child of the window and not of the client, so that Cancel still works while the client is
    // disabled. It is built after the client and so lies on top of it.
    buildBusyPanel(m_window.get());
    m_announcer = std::make_unique<Announcer>(m_window.get());
}

void QtFrontEnd::buildKeySetup(QWidget* client) {
    auto* box = make<QGroupBox>(Control::KeySetupGroupBox, client, 8, 6, 440, 454);
    exposeAsGroup(box);

    auto* i = make<ClickableLineEdit>(Control::I, box, 12, 34, 370, 22);
    caption(QCoreApplication::translate("Layout", "Password"), box, 12, 20, 200, i);
    lengthLabel(Control::PWLength, box, 390, 34, i,
                QCoreApplication::translate("Layout", "Password length: %1"),
                QCoreApplication::translate("Layout", "Password and salt length: %1"));
    auto* k = make<ClickableLineEdit>(Control::K, box, 12, 76, 370, 22);
    caption(QCoreApplication::translate("Layout", "Passphrase"), box, 12, 62, 200, k);
    lengthLabel(Control::PassphraseLength, box, 390, 76, k,
                QCoreApplication::translate("Layout", "Passphrase length: %1"),
                QCoreApplication::translate("Layout", "Passphrase and salt length: %1"));

    const Control specials[] = {Control::X1, Control::X2, Control::X3,
                                Control::X4, Control::X5, Control::X6};
    for (int n = 0; n < 6; ++n) {
        // A step of 62 leaves 6 pixels between fields 56 wide. The last one starts at 12 + 5 * 62
        // = 322 and ends at 378, just inside the 382 where the passphrase field ends.
        auto* x = make<ClickableLineEdit>(specials[n], box, 12 + n * 62, 118, 56, 22);
        x->setAccessibleName(
            QCoreApplication::translate("Layout", "Special character %1").arg(n + 1));
        // The caption stands over all six: no field's label alone (a reader
        // would name the first field by it).
        if (n == 0)
            caption(QCoreApplication::translate("Layout", "Special characters"), box, 12, 104, 200,
                    nullptr);
    }

    // The four key styles are one group, named by its caption: one Tab stop,
    // the arrows inside (the record keeps them exclusive as well).
    auto* styles = new QWidget(box);
    styles->setObjectName(QStringLiteral("KeyStyles"));
    styles->setGeometry(12, 160, 370, 20);
    auto* styleCaption =
        caption(QCoreApplication::translate("Layout", "Key style"), box, 12, 146, 200, nullptr);
    exposeAsGroupNamedBy(styles, styleCaption, styleCaption->text());
    // These positions count from the styles widget, not from the box; the last button ends at 270
    // + 100 = 370, the widget's full width. Default is built first and so is the Tab stop while no
    // style is selected.
    radio(Control::Default, styles, 0, 0, 90, 20);
    radio(Control::LUKS, styles, 94, 0, 70, 20);
    radio(Control::VeraCrypt, styles, 172, 0, 90, 20);
    radio(Control::ezmode, styles, 270, 0, 100, 20);

    auto* iter = make<ClickableLineEdit>(Control::Iter, box, 12, 202, 90, 22);
    // PIM is a control of the record, so it comes from make() and not from caption(); its buddy is
    // set by hand to do the same job.
    make<QLabel>(Control::PIM, box, 12, 188, 30, 14)->setBuddy(iter);
    // Beside the PIM: how long "Initialize Keys" takes at it on this computer.
    m_pimEstimate = new QLabel(box);
    // Not a control of the record: pushPimEstimate() writes its text, an ellipsis until the
    // calibration has ended and nothing if that failed. wireHints() uses the pointer unchecked, so
    // it may run only after this.
    m_pimEstimate->setObjectName(QStringLiteral("PimEstimate"));
    exposeAsValueLabel(
        m_pimEstimate, QCoreApplication::translate("Layout", "Time Initialize Keys takes"),
        QCoreApplication::translate("Layout", "Initialize Keys takes %1 at this PIM"));
    m_pimEstimate->setTextFormat(Qt::PlainText);
    m_pimEstimate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts where the PIM label ends (12 + 30 = 42) and ends with the field below (42 + 60 = 102
    // = 12 + 90), so the right-aligned time sits flush with the field's edge.
    m_pimEstimate->setGeometry(42, 188, 60, 14);
    m_pimEstimate->setToolTip(QCoreApplication::translate(
        "Layout",
        "How long Initialize Keys takes at this PIM on this computer (measured at start)."));
    // One pixel higher and two taller than the field beside it, so both are centred on y 213.
    make<QPushButton>(Control::Calc, box, 110, 201, 140, 24);
    exposeAsCheckBox(make<QCheckBox>(Control::CheckHidePWFields, box, 262, 202, 160, 22));

    auto* o = make<ClickableLineEdit>(Control::O, box, 12, 244, 370, 22);
    caption(QCoreApplication::translate("Layout", "Key"), box, 12, 230, 200, o);
    valueLabel(Control::KeysizeLength, box, 390, 244,
               QCoreApplication::translate("Layout", "Key length"),
               QCoreApplication::translate("Layout", "Key length: %1"));
    // The salts are hidden: neither seen nor read out.
    for (Control salt : {Control::HashSalt1, Control::HashSalt2})
        make<ClickableLineEdit>(salt, box, salt == Control::HashSalt1 ? 12 : 200, 272, 180, 22)
            ->setProperty(kNotExposedWhileHiddenProperty, true);

    // showWorkStatus() casts this widget to QLabel without a check, so its type must stay QLabel
    // or derive from it.
    auto* status = make<QLabel>(Control::Status, box, 12, 290, 416, 76);
    exposeAsStatusLine(status);
    QFont statusFont = status->font();
    statusFont.setPixelSize(16);
    statusFont.setBold(true);
    status->setFont(statusFont);
    QPalette red = status->palette();
    // A label draws its text in the WindowText role; the other roles keep the colours of the
    // desktop's theme.
    red.setColor(QPalette::WindowText, Qt::red);
    status->setPalette(red);
    status->setWordWrap(true);
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QtFrontEnd::buildMessageCrypter(QWidget* client) {
    auto* box = make<QGroupBox>(Control::MessageCrypterGroupBox, client, 456, 6, 400, 454);
    exposeAsGroup(box);
    buildMemo(box);
    // buildMemo() has to come first: the Message widget is fetched here and used without a check.
    widget(Control::Message)->setAccessibleName(QCoreApplication::translate("Layout", "Message"));

    auto* options = make<QGroupBox>(Control::CryptoBox, box, 12, 204, 376, 96);
    exposeAsGroup(options);
    // All seven algorithm buttons share the parent options and so exclude one another across both
    // columns. Rows are 18 apart: the fourth spans y 72 to 90 in a frame 96 high, which leaves no
    // room for a fifth.
    const Control singles[] = {Control::Algo1, Control::Algo2, Control::Algo3, Control::Algo4};
    for (int n = 0; n < 4; ++n) radio(singles[n], options, 10, 18 + n * 18, 130, 18);
    const Control cascades[] = {Control::Algo5, Control::Algo6, Control::Algo7};
    for (int n = 0; n < 3; ++n) radio(cascades[n], options, 150, 18 + n * 18, 216, 18);
    // The free place beside CAST, under the cascades.
    exposeAsCheckBox(make<QCheckBox>(Control::AgeFormat, options, 150, 18 + 3 * 18, 216, 18));

    // The two buttons share the width of the options above: 12 + 182 = 194, a gap of 12, then 206
    // + 182 = 388 = 12 + 376.
    make<QPushButton>(Control::Cipher, box, 12, 308, 182, 28);
    make<QPushButton>(Control::Plain, box, 206, 308, 182, 28);
    auto* banner = make<BannerButton>(Control::Image1, box, 12, 346, 376, 96);
    banner->setAccessibleName(
        QCoreApplication::translate("Layout", "Shopping online? Click to shop"));
    banner->setAccessibleDescription(QCoreApplication::translate(
        "Layout", "Support Tessarn when you shop online: opens the shopping link."));
}

void QtFrontEnd::buildContacts(QWidget* client) {
    auto* box = make<QGroupBox>(Control::BuddylistGroupBox, client, 864, 6, 223, 454);
    exposeAsGroup(box);
    auto* list = make<BuddyListWidget>(Control::BuddyList, box, 12, 20, 199, 196);
    list->setAccessibleName(QCoreApplication::translate("Layout", "Contacts"));
    // A frame that shows where the keyboard is: not every style draws one.
    list->setStyleSheet(
        QStringLiteral("QListWidget { border: 1px solid palette(mid); }"
                       "QListWidget:focus { border: 2px solid palette(highlight); }"));
    // Where the contacts are: the list's hint and its description say so.
    const QString folder = QFile::decodeName(filePath(core::kProfilesFolder).c_str());
    // The hint goes into the record, which the tooltip follows, and not straight to the widget,
    // where it would differ from the record.
    record()[Control::BuddyList].hint =
        toText(QCoreApplication::translate("Layout", "Your contacts are kept in %1.").arg(folder));
    // describeBriefly() has no entry for this list. One added there would replace this text, and
    // the folder would no longer be read out.
    list->setAccessibleDescription(
        QCoreApplication::translate("Layout",
                                    "Click selects a contact; double click or Enter loads it. "
                                    "Your contacts are kept in %1.")
            .arg(folder));
    auto* name = make<ClickableLineEdit>(Control::BuddyNameEdit, box, 12, 236, 199, 22);
    caption(QCoreApplication::translate("Layout", "Contact name"), box, 12, 222, 199, name);
    make<QPushButton>(Control::AddBuddyBtn, box, 12, 266, 199, 26);
    make<QPushButton>(Control::DeleteBuddyBtn, box, 12, 298, 199, 26);
    auto* pw = make<ClickableLineEdit>(Control::BddyLstPw, box, 12, 348, 199, 22);
    caption(QCoreApplication::translate("Layout", "Buddy-list password"), box, 12, 334, 199, pw);
    auto* pin = make<ClickableLineEdit>(Control::Pin, box, 12, 392, 90, 22);
    caption(QCoreApplication::translate("Layout", "PIN"), box, 12, 378, 199, pin);
}

void QtFrontEnd::buildBusyPanel(QWidget* top) {
    m_busyPanel = new QWidget(top);
    m_busyPanel->setObjectName(QStringLiteral("BusyPanel"));
    // In window coordinates, as the parent is the window. The status line in the key box ends at 6
    // + 290 + 76 = 372, so the panel starts just below it, with the same left edge (8 + 12 = 20)
    // and the same width.
    m_busyPanel->setGeometry(20, 378, 416, 70);
    // The operation in plain words, named by the logic when it starts.
    m_operation = new QLabel(m_busyPanel);
    m_operation->setObjectName(QStringLiteral("Operation"));
    m_operation->setTextFormat(Qt::PlainText);
    m_operation->setGeometry(0, 0, 416, 16);
    QFont bold = m_operation->font();
    bold.setBold(true);
    m_operation->setFont(bold);
    // Read as the operation it shows, not only as its Cancel button.
    exposeAsGroupNamedBy(m_busyPanel, m_operation,
                         QCoreApplication::translate("Layout", "Working"));
    m_progress = new ProgressBar(m_busyPanel);
    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->setAccessibleName(QCoreApplication::translate("Layout", "Progress"));
    m_progress->setGeometry(0, 20, 316, 22);
    // Progress counts in thousandths: 255 stands for 25.5 percent. On a bar 316 wide a step is
    // less than a pixel, so it moves smoothly.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(true);
    m_cancel = new QPushButton(QCoreApplication::translate("Layout", "Cancel"), m_busyPanel);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(326, 19, 90, 24);
    auto* label =
        new QLabel(QCoreApplication::translate(
                       "Layout", "Working. The window is locked until the operation ends."),
                   m_busyPanel);
    label->setGeometry(0, 48, 416, 16);
    // Without this the panel would appear together with the window, since Qt shows the children
    // that were not hidden explicitly.
    m_busyPanel->hide();
}

// Needs every control listed here to be built, and m_cancel too, so it runs after buildWindow(). A
// new control that takes the keyboard needs its place in this list; its position on the window
// does not count.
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
                             Control::AgeFormat,
                             Control::Cipher,
                             Control::Plain,
                             Control::Image1,
                             Control::BuddyList,
                             Control::BuddyNameEdit,
                             Control::AddBuddyBtn,
                             Control::DeleteBuddyBtn,
                             Control::BddyLstPw,
                             Control::Pin};
    // Each call puts the second widget right after the first, so the pairs must run forward: K
    // after I, then X1 after K. Qt passes over hidden widgets such as the salts when the user
    // presses Tab.
    for (std::size_t n = 1; n < std::size(order); ++n)
        QWidget::setTabOrder(widget(order[n - 1]), widget(order[n]));
    // Cancel is not a control of the record and cannot stand in the list, so it is joined to the
    // end of the chain here.
    QWidget::setTabOrder(widget(Control::Pin), m_cancel);
}

}  // namespace tessarn::gui
