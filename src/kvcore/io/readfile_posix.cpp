// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/readfile.h"

#include "kvcore/io/filenamebytes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OpenRegularFile(QFile &file)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer; on a regular
    // file the flag changes nothing.
    const int handle = ::open(FileNameBytes(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status
    {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    return true;
}
