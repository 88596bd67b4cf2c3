// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The arguments after the program's name, as the system gave them. On Unix a
// file name is bytes, not always UTF-8: a byte that is no part of UTF-8 is
// kept as the lone surrogate U+DC80 + byte, which FileNameBytes turns back,
// so that such a file opens and is named as it is.
QStringList SystemArguments(int argc, char *argv[]);

// The name as the system knows the file.
QByteArray FileNameBytes(const QString &name);
