// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/standardstreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int FinishStandardOutput(const char *program, int exitCode)
{
    // errno is cleared first, so that a flush that fails without setting it leaves error at 0 and
    // no ": REASON" is added.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // errno is copied at once, before ferror or fprintf can change it.
    const int error = errno;
    if (flushed && !std::ferror(stdout))
        return exitCode;
    std::fprintf(stderr, "%s: write error", program);
    if (error != 0)
        std::fprintf(stderr, ": %s", std::strerror(error));
    std::fputc('\n', stderr);
    // A failing exit code is kept as it is; only 0 becomes 1.
    return exitCode == 0 ? 1 : exitCode;
}
