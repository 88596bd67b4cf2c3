// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filefailure.h"

#include "kvcore/io/windowserror.h"

#include <windows.h>

#include <utility>

namespace {

// Windows error codes paired with a Hungarian reason. ERROR_DISK_FULL and ERROR_HANDLE_DISK_FULL
// both read as a full disk, and the two sharing violations both read as another program using the
// file.
const std::pair<DWORD, const char *> Reasons[] = {
    {ERROR_FILE_NOT_FOUND, "a fájl nem létezik"},          {ERROR_PATH_NOT_FOUND, "a mappája nem létezik"},
    {ERROR_ACCESS_DENIED, "nincs hozzá jogosultság"},      {ERROR_SHARING_VIOLATION, "egy másik program használja"},
    {ERROR_LOCK_VIOLATION, "egy másik program használja"}, {ERROR_DISK_FULL, "megtelt a lemez"},
    {ERROR_HANDLE_DISK_FULL, "megtelt a lemez"},           {ERROR_WRITE_PROTECT, "a lemez írásvédett"},
    {ERROR_FILENAME_EXCED_RANGE, "túl hosszú a neve"},     {ERROR_DIRECTORY, "az útvonal egy része nem mappa"},
    {ERROR_BAD_EXE_FORMAT, "nem futtatható program"},
};

} // namespace

// The code holds a Windows error, as GetLastError gives it, in an int. It is cast to DWORD to be
// compared with the table.
std::string SystemErrorReason(int code)
{
    for (const auto &[error, reason] : Reasons) {
        if (error == static_cast<DWORD>(code))
            return reason;
    }
    // A code that is not listed gets the system's own message, or "Windows error N" when the
    // system has no text for it.
    return WindowsErrorText(code);
}
