// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/recoveryentry.h"

#include "kvcore/io/savefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TRecoveryEntry::TRecoveryEntry(const QString &gameFolder)
{
    // The canonical path, so that a link or another spelling of the same
    // folder finds the same journal.
    const QFileInfo folder(gameFolder);
    // canonicalFilePath is empty for a folder that does not exist, and the absolute path is used
    // then.
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    // The first 16 hex digits of the path's SHA-1 name the entry folder: a name of fixed length,
    // whatever characters the path holds.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    m_folder = RootFolder() + QLatin1Char('/') + QString::fromLatin1(digest);
}

// Takes an entry folder as it is, such as one that All lists, with no game folder to hash.
TRecoveryEntry TRecoveryEntry::AtFolder(const QString &entryFolder)
{
    TRecoveryEntry entry;
    entry.m_folder = entryFolder;
    return entry;
}

QString TRecoveryEntry::RootFolder()
{
    // The editor's own AppLocalDataLocation, whichever program asks (kvtool
    // too): the generic folder with the editor's name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/karvelin/recovery");
}

QStringList TRecoveryEntry::All()
{
    QStringList folders;
    const QDir root(RootFolder());
    // Each subfolder of the root is an entry, sorted by name; files there are left out.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders.append(root.filePath(name));
    return folders;
}

QString TRecoveryEntry::JournalFile() const
{
    return m_folder + QStringLiteral("/journal.kvj");
}

QString TRecoveryEntry::BaseFile() const
{
    return m_folder + QStringLiteral("/base.json");
}

QString TRecoveryEntry::LockFile() const
{
    return m_folder + QStringLiteral("/lock");
}

QString TRecoveryEntry::KeepDiscarded(const QByteArray &text, const QDateTime &when) const
{
    const QString fileName =
        m_folder + QStringLiteral("/discarded-%1.json").arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // mkpath makes the entry folder when it is not there yet, so the save has a folder to write
    // into.
    QDir().mkpath(m_folder);
    SaveFileAtomically(fileName, std::string_view(text.constData(), std::size_t(text.size())));
    // The names sort by time.
    QDir folder(m_folder);
    const QStringList kept =
        folder.entryList({QStringLiteral("discarded-*.json")}, QDir::Files, QDir::Name | QDir::Reversed);
    // Newest first, so the files from index KeptDiscarded on are the oldest: with 12 files, the
    // two oldest go.
    for (qsizetype i = KeptDiscarded; i < kept.size(); ++i)
        folder.remove(kept[i]);
    return fileName;
}
