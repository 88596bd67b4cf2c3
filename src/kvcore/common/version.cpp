// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/version.h"

#include <QtGlobal>

// A fixed version text for each platform, chosen at compile time.
std::string KarvelinVersionText()
{
#if defined(Q_OS_WIN)
    return "v1.0.1 (Windows)";
#elif defined(Q_OS_MACOS)
    return "v1.0.1 (macOS)";
#else
    return "v1.0.1 (Linux)";
#endif
}
