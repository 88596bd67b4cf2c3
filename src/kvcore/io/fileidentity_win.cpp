// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/fileidentity.h"

#include <QFile>

#include <io.h>
#include <windows.h>

// The C library's fstat leaves the file's index at 0 here; the volume and the
// index that the system keeps tell files apart.
std::optional<TFileIdentity> FileIdentity(const QFile &openFile)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(openFile.handle()));
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return TFileIdentity{quint64(information.dwVolumeSerialNumber),
                         quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}
