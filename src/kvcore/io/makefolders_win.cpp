// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/makefolders.h"

#include <QDir>

// Qt names files in UTF-16 here, as the system does.
bool MakeFolders(const QString &folder)
{
    return QDir().mkpath(folder);
}
