// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filesizelimit.h"

#include <csignal>

void IgnoreFileSizeLimitSignal()
{
    // Once it is ignored, a write past the limit returns EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}
