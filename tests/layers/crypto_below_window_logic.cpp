// Built with the crypto library's include roots only: the include must fail.
#include "window_logic/tessarn.h"
