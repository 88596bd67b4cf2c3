// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/targetsystem.h"

// Returns a string literal, so callers hold static text that lasts the whole run.
const char *TargetSystemName()
{
    return "Windows";
}
