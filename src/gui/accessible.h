// What a screen reader meets in the window: the few controls whose stock
// accessible interfaces would misreport them get interfaces of their own.
//
// Each is registered for its widget before anything asks for one, so Qt's
// accessibility hands it out from then on (and drops it with the widget).
#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tessarn::gui {

/// The widget property that keeps a hidden widget out of the accessibility
/// tree of its group box (the salt fields: hidden, and secret).
inline constexpr char kNotExposedWhileHiddenProperty[] = "tessarnNotExposedWhileHidden";

/// The top-level window: a frame named by its title.
void exposeAsWindow(QWidget* window);

/// A radio button whose click the window acts on: still a radio button,
/// checked or not, pressed by its action.
void exposeAsRadioButton(QRadioButton* button);

/// The same for a check box whose click the window acts on.
void exposeAsCheckBox(QCheckBox* box);

/// The status line: a status bar whose name is the sentence it shows; every
/// new sentence is announced as a change of name.
void exposeAsStatusLine(QLabel* label);

/// A label that shows a bare value ("12", "≈ 2.1 s"): read with what it is,
/// from `format` with %1 for the value, or as `caption` alone while it is empty.
void exposeAsValueLabel(QLabel* label, const QString& caption, const QString& format);

/// A label that shows the length of `counted`'s text, or another number in
/// its place: read from `length` while it shows the field's length (or no
/// number), from `other` while it shows another one; %1 is the value.
void exposeAsLengthLabel(QLabel* label, const QLineEdit* counted, const QString& length,
                         const QString& other);

/// A notification: spoken by a screen reader, with its name, when it is shown.
void exposeAsNotification(QWidget* notification);

/// A plain widget that groups controls, named by what `caption` shows
/// (`otherwise` while it shows nothing).
void exposeAsGroupNamedBy(QWidget* group, const QLabel* caption, const QString& otherwise);

/// Replaces the widget's accessible object by a new one (the old one is
/// destroyed, a new one created in its place): a reader keeps the role it
/// once read of an object, and a line edit masked after it was read would
/// still be taken for plain text, its typed keys spoken.
void exposeAnew(QWidget* widget);

/// A group box, named by its title, whose children flagged
/// kNotExposedWhileHiddenProperty are left out of the tree while hidden.
void exposeAsGroup(QGroupBox* box);

}  // namespace tessarn::gui
