// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/version.h"

#include "kvcore/app/projectversion.h"
#include "kvcore/app/targetsystem.h"

// KV_VERSION must be a string literal, because it is joined with "v" and " (" at compile time.
std::string KarvelinVersionText()
{
    return "v" KV_VERSION " (" + std::string(TargetSystemName()) + ")";
}
