// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/makefolders.h"

#include "kvcore/io/filenamebytes.h"

#include <cerrno>

#include <sys/stat.h>

namespace {

bool IsFolder(const QByteArray &path)
{
    struct stat status
    {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool MakeFolders(const QString &folder)
{
    const QByteArray path = FileNameBytes(folder);
    // The search starts at 1, so the leading "/" of an absolute path makes no empty name; for
    // "a/b/c", "a" and then "a/b" are made first.
    for (qsizetype end = path.indexOf('/', 1); end >= 0; end = path.indexOf('/', end + 1)) {
        const QByteArray above = path.left(end);
        // EEXIST is accepted, since something may make the folder between the check and mkdir.
        if (!IsFolder(above) && ::mkdir(above.constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // A plain file of that name also gives EEXIST, which is why the folder is checked again.
    return IsFolder(path) || ::mkdir(path.constData(), 0777) == 0 || (errno == EEXIST && IsFolder(path));
}
