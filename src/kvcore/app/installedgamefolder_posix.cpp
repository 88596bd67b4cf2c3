// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/gamefolders.h"

// The Linux packages install for every user and ask nothing.
QString InstalledGameFolder()
{
    return {};
}
