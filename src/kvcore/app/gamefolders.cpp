// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/app/gamefolders.h"

#include "kvcore/app/usersettings.h"
#include "kvcore/document/kvdocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The settings key holding the recent list, latest first.
const QString RecentKey = QStringLiteral("gamefolders/recent");

// Where the installations put the sample: the Windows one beside the
// programs, the Linux one under share/.
const QString SampleFolders[] = {QStringLiteral("demo"), QStringLiteral("../share/karvelin/demo")};

QString Absolute(const QString &folder)
{
    // Paths are made absolute and cleaned, so "games/../games/x" and "games/x", given from the
    // same working folder, are stored as one entry.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

bool IsGameFolder(const QString &folder)
{
    // The empty check comes first because QDir of an empty string names the current folder, which
    // could hold the data file.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(TKVDocument::FileName)).isFile();
}

QStringList RecentGameFolders()
{
    QStringList folders = UserSettings()->value(RecentKey).toStringList();
    // Empty entries are dropped before the cap, so they take no place among the
    // RecentGameFolderCount kept.
    folders.removeAll(QString());
    return folders.mid(0, RecentGameFolderCount);
}

void RememberGameFolder(const QString &folder)
{
    QStringList folders = RecentGameFolders();
    const QString absolute = Absolute(folder);
    // Removing before prepending keeps a single copy: with [A, B, C], remembering B gives [B, A,
    // C].
    folders.removeAll(absolute);
    folders.prepend(absolute);
    UserSettings()->setValue(RecentKey, folders.mid(0, RecentGameFolderCount));
}

std::optional<QString> LastGameFolder()
{
    for (const QString &folder : RecentGameFolders()) {
        if (IsGameFolder(folder))
            return folder;
    }
    // InstalledGameFolder may return an empty string, which IsGameFolder rejects.
    if (const QString installed = InstalledGameFolder(); IsGameFolder(installed))
        return installed;
    return std::nullopt;
}

QString InstalledSampleFolder(const QString &programFolder)
{
    for (const QString &sample : SampleFolders) {
        const QString folder = Absolute(QDir(programFolder).filePath(sample));
        if (IsGameFolder(folder))
            return folder;
    }
    return {};
}

QString UserSampleFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("minta"));
}

bool CopyGameFolder(const QString &from, const QString &to)
{
    if (IsGameFolder(to))
        return true;
    const QDir source(from);
    const QDir target(to);
    QStringList files;
    QDirIterator found(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(source.relativeFilePath(found.next()));
    // The data file is moved to the end of the list so it is copied after every other file.
    files.removeAll(TKVDocument::FileName);
    files.append(TKVDocument::FileName);
    for (const QString &file : files) {
        const QString copy = target.filePath(file);
        if (!QDir().mkpath(QFileInfo(copy).path()))
            return false;
        // QFile::copy does not overwrite an existing file, so any file already at the target is
        // removed first.
        QFile::remove(copy);
        if (!QFile::copy(source.filePath(file), copy))
            return false;
    }
    return true;
}
