// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filesizelimit.h"

// Windows has no such signal: a write past a limit only fails.
void IgnoreFileSizeLimitSignal()
{}
