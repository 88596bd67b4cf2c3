// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/diskflush.h"

#include <windows.h>

bool FlushToDisk(const QString &fileName)
{
    // FlushFileBuffers needs a handle with write access; the sharing lets the
    // writer go on and the journal be removed meanwhile.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(fileName.utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(handle) != 0;
    CloseHandle(handle);
    return flushed;
}
