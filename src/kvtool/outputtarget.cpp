// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/outputtarget.h"

#include "kvtool/rawhandles.h"

#include "kvcore/io/filenamebytes.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsonexceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString StandardOutput = QStringLiteral("-");

[[noreturn]] void Fail(const char *what, const QString &target, int error)
{
    throw EFileError(std::string(what) + " \"" + FileNameBytes(target).toStdString() + "\": " + std::strerror(error));
}

// Such a file cannot be replaced by another one, and is not meant to be.
bool IsStream(const QByteArray &name)
{
    struct stat status
    {};
    // A path that does not exist or cannot be stat'ed counts as no stream, and the atomic save
    // creates it.
    if (::stat(name.constData(), &status) != 0)
        return false;
#ifdef S_ISSOCK
    // S_ISSOCK is not defined on every system, hence the guard.
    if (S_ISSOCK(status.st_mode))
        return true;
#endif
    return S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode);
}

void WriteAll(int handle, std::string_view bytes, const QString &target)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        // A partial write moves on past the bytes written and loops; a write interrupted by a
        // signal is retried, any other error throws.
        if (written < 0 && errno != EINTR)
            Fail("Unable to write file", target, errno);
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void WriteOutput(const QString &target, std::string_view bytes)
{
    if (target == StandardOutput) {
        // stdio's buffer is flushed first, so text already printed through it comes before these
        // bytes written to the descriptor.
        std::fflush(stdout);
        MakeStandardHandleRaw(STDOUT_FILENO);
        WriteAll(STDOUT_FILENO, bytes, target);
        return;
    }
    const QByteArray name = FileNameBytes(target);
    if (!IsStream(name)) {
        // Regular files and missing paths are replaced whole by SaveFileAtomically.
        SaveFileAtomically(target, bytes);
        return;
    }
    const int handle = ::open(name.constData(), RawWriteFlags);
    if (handle < 0)
        Fail("Unable to create file", target, errno);
    // On a failed write the descriptor is closed before the error passes on, and that close's own
    // result is not looked at.
    try {
        WriteAll(handle, bytes, target);
    } catch (...) {
        ::close(handle);
        throw;
    }
    // close can report a write error that write did not, so its result is checked too.
    if (::close(handle) != 0)
        Fail("Unable to write file", target, errno);
}
