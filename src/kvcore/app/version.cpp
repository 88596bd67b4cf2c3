// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/version.h"

#include "kvcore/app/projectversion.h"

#include <QtGlobal>

std::string KarvelinVersionText()
{
#if defined(Q_OS_WIN)
    return "v" KV_VERSION " (Windows)";
#elif defined(Q_OS_MACOS)
    return "v" KV_VERSION " (macOS)";
#else
    return "v" KV_VERSION " (Linux)";
#endif
}
