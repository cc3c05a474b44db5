// What a screen reader hears of a masked field: mask characters, never the
// text. Qt's line edit in a password echo mode still hands the text it takes
// in, deletes or is given to the accessibility bus in clear, in every text
// event it raises; any program of the user's desktop can listen there.
#pragma once

class QAccessibleEvent;

namespace tessarn::gui {

/// While one lives, the text events of a line edit in a masked echo mode
/// carry its masking character for every character of the text in their
/// place (none for a field that shows nothing), and the events of every
/// other object pass as they are. The events go on to the update handler
/// installed before it or, without one, to the platform's bridge to the
/// accessibility bus. Handlers nest: a later one is removed first.
class MaskedTextEvents {
public:
    MaskedTextEvents();
    ~MaskedTextEvents();
    MaskedTextEvents(const MaskedTextEvents&) = delete;
    MaskedTextEvents& operator=(const MaskedTextEvents&) = delete;

private:
    static void handle(QAccessibleEvent* event);
    static void forward(QAccessibleEvent* event);
};

}  // namespace tessarn::gui
