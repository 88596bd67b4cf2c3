// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filefailure.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Codes that have a Hungarian reason. Several codes share one text, as EACCES and EPERM or EBUSY
// and ETXTBSY do.
const std::pair<int, const char *> Reasons[] = {
    {ENOENT, "a fájl vagy a mappája nem létezik"},
    {EACCES, "nincs hozzá jogosultság"},
    {EPERM, "nincs hozzá jogosultság"},
    {EISDIR, "ez egy mappa"},
    {ENOTDIR, "az útvonal egy része nem mappa"},
    {ENOSPC, "megtelt a lemez"},
    {EDQUOT, "elfogyott a lemezkvóta"},
    {EROFS, "a lemez csak olvasható"},
    {EFBIG, "a fájl túl nagy"},
    {ENAMETOOLONG, "túl hosszú a neve"},
    {EBUSY, "egy másik program használja"},
    {ETXTBSY, "egy másik program használja"},
    {EIO, "lemezhiba"},
    {ENOEXEC, "nem futtatható program"},
};

} // namespace

// The table is scanned in order, and the first entry whose code matches gives the text.
std::string SystemErrorReason(int code)
{
    for (const auto &[error, reason] : Reasons) {
        if (error == code)
            return reason;
    }
    // A code missing from the table gets the C library's own text from strerror.
    return std::strerror(code);
}
