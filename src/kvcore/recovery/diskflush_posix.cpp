// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/diskflush.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool FlushToDisk(const QString &fileName)
{
    // Any descriptor of the file flushes the file's data, whoever wrote it.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool flushed = ::fsync(handle) == 0;
    ::close(handle);
    return flushed;
}
