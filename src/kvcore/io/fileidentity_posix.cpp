// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/fileidentity.h"

#include <QFile>

#include <sys/stat.h>

std::optional<TFileIdentity> FileIdentity(const QFile &openFile)
{
    struct stat status
    {};
    // Asks about the open handle, so the name it was opened by plays no part; a failing fstat
    // gives none.
    if (::fstat(openFile.handle(), &status) != 0)
        return std::nullopt;
    return TFileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}
