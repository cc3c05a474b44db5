// Built with the age library's include roots only: the include must fail.
#include "core/components.h"
