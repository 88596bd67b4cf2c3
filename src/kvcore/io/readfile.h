// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opens the file (named by file) for reading when it is a regular file. A
// FIFO, a device or a folder in its place is not a file to read: opening it
// fails at once instead of waiting for a writer or reading without end.
bool OpenRegularFile(QFile &file);

// Reads a whole regular file; EFileError "Unable to open file "name"" when
// it cannot.
QByteArray ReadWholeFile(const QString &fileName);
