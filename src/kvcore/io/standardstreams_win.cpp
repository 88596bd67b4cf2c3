// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/standardstreams.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

#include <cstdint>

namespace {

bool InputClosed = false;
bool OutputClosed = false;

// Windows opens its own files by handles, never under the C runtime's
// numbers, so a closed one need only be known.
bool IsClosed(int handle)
{
    const intptr_t system = _get_osfhandle(handle);
    return system == -1 || system == -2;
}

} // namespace

void HoldClosedStandardHandles()
{
    InputClosed = IsClosed(0);
    OutputClosed = IsClosed(1);
}

bool StandardInputWasClosed()
{
    return InputClosed;
}

bool StandardOutputWasClosed()
{
    return OutputClosed;
}

void AttachParentConsole()
{
    // Output already redirected to a file or a pipe goes there as it is.
    if (!IsClosed(1) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}
