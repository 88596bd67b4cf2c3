// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/gamefolders.h"

#include <QSettings>

// The installer keeps the folder it was given beside its own installation
// folder, for every user of the machine.
QString InstalledGameFolder()
{
    const QSettings installation(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Karvelin"), QSettings::NativeFormat);
    return installation.value(QStringLiteral("GameFolder")).toString();
}
