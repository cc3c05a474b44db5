// Built with the window logic's include roots only: the include must fail.
#include "cli/output.h"
