// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool InputClosed = false;
bool OutputClosed = false;

// Opens the stand-in, which takes the lowest free number: the closed one.
// Opened for the other direction, so that every read or write on it fails
// as it would on the closed handle.
bool HoldIfClosed(int handle, int standInFlags)
{
    if (::fcntl(handle, F_GETFD) != -1)
        return false;
    static_cast<void>(::open("/dev/null", standInFlags));
    return true;
}

} // namespace

void HoldClosedStandardHandles()
{
    InputClosed = HoldIfClosed(STDIN_FILENO, O_WRONLY);
    OutputClosed = HoldIfClosed(STDOUT_FILENO, O_RDONLY);
    HoldIfClosed(STDERR_FILENO, O_RDONLY);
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
{}
