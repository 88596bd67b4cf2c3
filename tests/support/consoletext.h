// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// What a console program wrote, in lines ending in '\n': on Windows its
// text ends each line in "\r\n".
inline QByteArray ConsoleText(QByteArray written)
{
#ifdef Q_OS_WIN
    written.replace("\r\n", "\n");
#endif
    return written;
}
