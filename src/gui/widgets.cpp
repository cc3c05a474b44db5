/*
 * Turns Qt's mouse, key, focus and close events into the window's callbacks and clicks. Several
 * handlers let the base class act first and then read the selection or focus it left; Enter and a
 * refused close are handled without it. Callbacks are tested before each call, so they may stay
 * unset.
 */
#include "gui/widgets.h"

#include "gui/artwork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tessarn::gui {

void ClickableLineEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onClick) onClick();
}

void ClickableLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const auto reason = event->reason();
    // Focus gained by a click is left out because mousePressEvent() reports it, and focus set by
    // code has another reason.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && onTabFocus)
        onTabFocus();
}

namespace {

int selectedRow(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    // A current item need not be selected; that case and an empty list both give -1.
    return item && item->isSelected() ? list.row(item) : -1;
}

}  // namespace

BuddyListWidget::BuddyListWidget(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (onClick) onClick(row(item));
    });
}

void BuddyListWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // The item with the focus frame is the one the user means, even when
        // Qt gave it the focus without selecting it.
        if (QListWidgetItem* item = currentItem(); item && !item->isSelected()) {
            item->setSelected(true);
            if (onClick) onClick(row(item));
        }
        // With no current item this passes -1, so the callback has to accept that.
        if (onDoubleClick) onDoubleClick(selectedRow(*this));
        return;
    }
    // Keys emit no itemClicked, so the rows are compared: Down from row 2 to 3 calls onClick(3),
    // while Down on the last row reports nothing.
    const int before = selectedRow(*this);
    QListWidget::keyPressEvent(event);
    const int after = selectedRow(*this);
    if (after != before && after >= 0 && onClick) onClick(after);
}

void BuddyListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    event->accept();
    if (onDoubleClick) onDoubleClick(selectedRow(*this));
}

void ChoiceButton::makeTabStop(QRadioButton* button) {
    const auto group =
        button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (QRadioButton* b : group) {
        // Only the Tab bit changes, so clicks still give focus: Qt::StrongFocus, 11, becomes 10 on
        // the other buttons.
        const int policy = b->focusPolicy();
        b->setFocusPolicy(static_cast<Qt::FocusPolicy>(b == button ? policy | Qt::TabFocus
                                                                   : policy & ~Qt::TabFocus));
    }
}

void ChoiceButton::keyPressEvent(QKeyEvent* event) {
    // Qt moves the focus inside the group, and selects the button it moves
    // to only when the one it leaves was selected.
    QRadioButton::keyPressEvent(event);
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    // Read after the base class has moved the focus. A button Qt has already checked is not
    // clicked a second time.
    auto* now = qobject_cast<QRadioButton*>(QApplication::focusWidget());
    if (now && now != this && now->parentWidget() == parentWidget() && !now->isChecked())
        now->click();
}

BannerButton::BannerButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

QSize BannerButton::sizeHint() const {
    return {376, 96};
}

void BannerButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Drawn at the next paint: the first one comes once the window is mapped,
    // so that the window is not kept from the screen by the banner's drawing.
    m_picture = QPixmap();
}

void BannerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sizes are compared in logical units: a picture of 752 by 192 pixels with a ratio of 2 fits a
    // 376 by 96 button.
    if (m_picture.isNull() || m_picture.deviceIndependentSize().toSize() != size())
        m_picture = drawBanner(size(), devicePixelRatioF());
    p.drawPixmap(0, 0, m_picture);
    // The shades go over the cached picture, so a press or a disabled state needs no new drawing.
    if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 40));
    if (!isEnabled()) p.fillRect(rect(), QColor(255, 255, 255, 110));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void BannerButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Space stays with the base class, which clicks on release; Enter clicks at once.
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MainWindowWidget::closeEvent(QCloseEvent* event) {
    // A refusal leaves the window open until close() is called again, as finishWork() does for a
    // deferred close; this callback is then asked once more.
    if (onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace tessarn::gui
