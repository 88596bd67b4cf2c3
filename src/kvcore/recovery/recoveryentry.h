// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Where the recovery journal of one game folder lives: a folder of its own
// in the user's data folder, named from the game folder's canonical path, so
// that the game's files are never written beside.
class TRecoveryEntry
{
public:
    // How many discarded recoveries are kept beside a journal.
    static constexpr int KeptDiscarded = 10;

    explicit TRecoveryEntry(const QString &gameFolder);
    static TRecoveryEntry AtFolder(const QString &entryFolder);

    // The folder that holds every game folder's entry.
    static QString RootFolder();
    // The entry folders there are.
    static QStringList All();

    QString Folder() const { return m_folder; }
    QString JournalFile() const;
    QString BaseFile() const;
    QString LockFile() const;

    // Keeps text, a recovered document turned down, as
    // discarded-YYYYMMDD-HHMMSS.json beside the journal; only the newest
    // KeptDiscarded stay. The file's name comes back; EFileError when it
    // cannot be written.
    QString KeepDiscarded(const QByteArray &text, const QDateTime &when) const;

private:
    TRecoveryEntry() = default;
    QString m_folder;
};
