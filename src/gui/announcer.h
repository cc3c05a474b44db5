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

    /// Has `sentence` spoken (nothing for an empty one), or, while held,
    /// spoken at the release (the last one only).
    void announce(const QString& sentence);
    /// Holds the sentences back while work runs: its outcome is spoken once,
    /// after the window is back (the end of work unlocks every control, and
    /// a reader flooded with events keeps only those of the focus, dropping
    /// a notification among them), and a start sentence replaced at once is
    /// not spoken for it.
    void hold();
    /// Speaks the last sentence held back.
    void release();
    /// Ends the hold without a word: the status line is back to what it
    /// said (work that did not begin).
    void drop();
    /// The object a reader hears the sentences from.
    QWidget* notification() const { return m_notification; }

private:
    void show(const QString& sentence);

    QWidget* m_notification;
    bool m_held = false;
    QString m_pending;
};

}  // namespace tessarn::gui
