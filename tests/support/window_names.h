// A failing assertion names the window logic's enums (a control by its
// layout name, an event's outcome by its kind) instead of printing a number.
#pragma once

#include "support/result_names.h"
#include "window_logic/frontend.h"
#include "window_logic/window_state.h"

namespace tessarn::app {

inline void PrintTo(Control c, std::ostream* out) {
    *out << "Control::" << controlName(c);
}
inline void PrintTo(Ending v, std::ostream* out) {
    test_names::printName<Ending, 2>(out, "Ending", {"Done", "Refused"}, v);
}
inline void PrintTo(EventOutcome::Kind v, std::ostream* out) {
    test_names::printName<EventOutcome::Kind, 5>(
        out, "EventOutcome::Kind", {"Completed", "Refused", "Failed", "Cancelled", "Stopped"}, v);
}

}  // namespace tessarn::app
