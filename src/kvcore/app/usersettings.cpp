// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/usersettings.h"

// Each call makes a new QSettings on the same user-scope store, and the caller owns it.
std::unique_ptr<QSettings> UserSettings()
{
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("karvelin"),
                                       QStringLiteral("karvelin"));
}
