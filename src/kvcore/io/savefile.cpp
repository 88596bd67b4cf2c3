// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/savefile.h"

#include "kvcore/json/jsonexceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

std::string Quoted(const QString &fileName)
{
    return "\"" + fileName.toStdString() + "\"";
}

// Forces the bytes to the disk before the rename makes them the file, so that
// a crash right after saving cannot leave an empty file behind.
bool SyncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

std::string ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError("Unable to open file " + Quoted(fileName));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError("Unable to read file " + Quoted(fileName) + ": " + file.errorString().toStdString());
    return bytes.toStdString();
}

void SaveFileAtomically(const QString &fileName, std::string_view bytes)
{
    const QFileInfo target(fileName);
    if (!QDir().mkpath(target.path()))
        throw EFileError("Unable to create directory " + Quoted(target.path()));

    // QSaveFile is not used: it reports success after a short write (a full
    // disk), renaming a truncated file over the old one.
    QTemporaryFile temporary(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw EFileError("Unable to create file " + Quoted(fileName) + ": " + temporary.errorString().toStdString());
    temporary.setPermissions(target.exists()
                                 ? target.permissions()
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const auto size = static_cast<qint64>(bytes.size());
    if (temporary.write(bytes.data(), size) != size || !SyncToDisk(temporary))
        throw EFileError("Unable to write file " + Quoted(fileName) + ": " + temporary.errorString().toStdString());
    temporary.close();

    std::error_code error;
    std::filesystem::rename(temporary.fileName().toStdU16String(), fileName.toStdU16String(), error);
    if (error)
        throw EFileError("Unable to write file " + Quoted(fileName) + ": " + error.message());
    temporary.setAutoRemove(false);
}
