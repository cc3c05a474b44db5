// The few widgets whose events the stock Qt classes do not hand out as the
// window needs them. They report through plain callbacks, so the window needs
// no meta-object compiler.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QWidget>

#include <functional>

namespace tessarn::gui {

/// A single-line field that reports mouse clicks into it and keyboard focus
/// arriving by Tab (the buddy-list password resets its colour on either).
class ClickableLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onClick;
    std::function<void()> onTabFocus;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

/// The contact list: a click on an item or a selection moved by the keyboard
/// is a click; a double click on an item, or Enter, loads it.
class BuddyListWidget : public QListWidget {
public:
    explicit BuddyListWidget(QWidget* parent = nullptr);
    std::function<void(int row)> onClick;
    std::function<void(int row)> onDoubleClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// A radio button of a group (the buttons of one parent widget): one Tab
/// stop for the group, and an arrow key moves to the next button in its
/// direction and selects it, as a click does.
class ChoiceButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    /// Makes `button` the one of its group that Tab stops at.
    static void makeTabStop(QRadioButton* button);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// The banner: a picture that acts as a button, reachable by Tab and pressed
/// with Space or Enter.
class BannerButton : public QAbstractButton {
public:
    explicit BannerButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
};

/// The top-level window; closing it while work runs is deferred to the end of
/// that work.
class MainWindowWidget : public QWidget {
public:
    using QWidget::QWidget;
    /// Returns false to keep the window open for now.
    std::function<bool()> onCloseRequest;

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tessarn::gui
