// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/readfile.h"

#include "kvcore/json/jsonexceptions.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Why the file did not open, as the user can mend it.
std::string OpenFailureReason(const QFile &file)
{
    // The checks run from a missing file, to a folder, to something that is not a regular file, to
    // one without read permission; when none of these applies, Qt's own error text is used.
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return "a fájl nem létezik";
    if (info.isDir())
        return "ez egy mappa";
    if (!info.isFile())
        return "nem közönséges fájl";
    if (!info.isReadable())
        return "nincs hozzá olvasási jogosultság";
    return file.errorString().toStdString();
}

} // namespace

QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    // This fails at once for a FIFO, a device or a folder instead of blocking, and the user's
    // reason comes from OpenFailureReason.
    if (!OpenRegularFile(file))
        throw EFileError("Unable to open file \"" + fileName.toStdString() + "\"", TFileAction::Open,
                         fileName.toStdString(), OpenFailureReason(file));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself, so the device's error is checked afterwards; an empty
    // file reads as empty bytes with no error.
    if (file.error() != QFileDevice::NoError)
        throw EFileError("Unable to read file \"" + fileName.toStdString() + "\": " + file.errorString().toStdString(),
                         TFileAction::Read, fileName.toStdString(), file.errorString().toStdString());
    return bytes;
}
