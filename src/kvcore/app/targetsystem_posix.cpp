// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/targetsystem.h"

#include <QtGlobal>

// The name is chosen at compile time: macOS builds say macOS, and every other build of this unit
// says Linux.
const char *TargetSystemName()
{
#ifdef Q_OS_MACOS
    return "macOS";
#else
    return "Linux";
#endif
}
