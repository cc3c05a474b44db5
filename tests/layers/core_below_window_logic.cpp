// Built with the core's include roots only: the window's headers are out of
// reach, so the include must fail.
#include "window_logic/frontend.h"
