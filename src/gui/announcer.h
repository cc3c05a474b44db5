// What the window tells a screen reader besides what has the focus: the
// status line's sentences and the boxes' outcomes. A reader presents a
// change of name only for the object with the focus; an object of the
// notification role it speaks each time the object is shown, with its name.
#pragma once

#include <QString>

class QWidget;

namespace tessarn::gui {

/// A notification that nobody sees: an empty, transparent widget on the
/// window, shown again with every sentence it announces.
class Announcer {
public:
    explicit Announcer(QWidget* window);

    /// Has `sentence` spoken (nothing for an empty one).
    void announce(const QString& sentence);
    /// The object a reader hears the sentences from.
    QWidget* notification() const { return m_notification; }

private:
    QWidget* m_notification;
};

}  // namespace tessarn::gui
