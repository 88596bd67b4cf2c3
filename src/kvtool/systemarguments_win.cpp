// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvtool/systemarguments.h"

#include <QCoreApplication>

// Windows gives the arguments as UTF-16, which Qt takes whole.
QStringList SystemArguments(int, char *[])
{
    return QCoreApplication::arguments().mid(1);
}
