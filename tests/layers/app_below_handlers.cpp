// Built with the shell's include roots only: the include must fail.
#include "keygen/keygen.h"
