// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/copynumber.h"

#include <QDir>
#include <QStandardPaths>

// Tries copy0.lock, copy1.lock and so on in the app's local data folder and keeps the first lock
// it gets. If the folder cannot be made or every lock is held, m_number stays Count.
TCopyNumber::TCopyNumber()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    if (!folder.mkpath(QStringLiteral(".")))
        return;
    for (int number = 0; number < Count; ++number) {
        auto lock = std::make_unique<QLockFile>(folder.filePath(QStringLiteral("copy%1.lock").arg(number)));
        // However old, a running copy's number stays its own.
        lock->setStaleLockTime(0);
        if (lock->tryLock()) {
            m_lock = std::move(lock);
            m_number = number;
            return;
        }
    }
}
