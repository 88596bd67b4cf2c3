// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/rawhandles.h"

#include <fcntl.h>
#include <io.h>

// O_BINARY keeps bytes unchanged, and O_NOINHERIT keeps the handle from programs this process
// starts.
const int RawReadFlags = O_RDONLY | O_BINARY | O_NOINHERIT;
const int RawWriteFlags = O_WRONLY | O_BINARY | O_NOINHERIT;

void MakeStandardHandleRaw(int handle)
{
    // Standard handles are already open in text mode, so only _setmode can switch them.
    _setmode(handle, O_BINARY);
}
