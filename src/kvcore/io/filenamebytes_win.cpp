// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/filenamebytes.h"

#include <QFile>

QByteArray FileNameBytes(const QString &name)
{
    return QFile::encodeName(name);
}

// The system's bytes are its ANSI code page: a message is in UTF-8.
std::string FileNameText(const QString &name)
{
    return name.toStdString();
}

QString FileNameFromBytes(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
