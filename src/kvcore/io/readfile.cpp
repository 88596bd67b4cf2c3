// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/readfile.h"

#include "kvcore/json/jsonexceptions.h"

#include <QFile>

QByteArray ReadWholeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!OpenRegularFile(file))
        throw EFileError("Unable to open file \"" + fileName.toStdString() + "\"");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError("Unable to read file \"" + fileName.toStdString() + "\": " + file.errorString().toStdString());
    return bytes;
}
