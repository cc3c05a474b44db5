// Built with the language library's include roots only: the include must fail.
#include "crypto/error.h"
