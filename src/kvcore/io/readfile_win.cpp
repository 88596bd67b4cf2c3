// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/readfile.h"

#include <QFile>

#include <io.h>
#include <windows.h>

bool OpenRegularFile(QFile &file)
{
    // A device name such as NUL or CON opens like a file; only a file on a
    // disk has an end to read to.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        file.close();
        return false;
    }
    return true;
}
