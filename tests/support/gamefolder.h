// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes a fixture file, creating its folder; a failure ends the test run.
inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Appends to a fixture file as a running program does; a failure ends the
// test run.
inline void AppendFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("cannot append to %s", qPrintable(path));
}

// A temporary game folder that is the working folder while it exists, as
// the editor runs in the game's folder.
class TGameFolder
{
public:
    TGameFolder()
        : m_previous(QDir::currentPath())
    {
        if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(GameFolderName) || !QDir::setCurrent(Path()))
            qFatal("cannot enter a temporary game folder");
        // The user's settings are the test's own: a test neither finds
        // another's nor leaves any behind, and they lie beside the game
        // folder, as a user's do, not in what the mod packer compares. A
        // file, as only files can be put elsewhere: on Windows the native
        // store is the registry.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        // The user's data folder (the recovery journals) likewise, here and
        // in the programs a test starts, where the system follows
        // XDG_DATA_HOME.
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    }
    ~TGameFolder()
    {
        qunsetenv("XDG_DATA_HOME");
        QDir::setCurrent(m_previous);
    }
    TGameFolder(const TGameFolder &) = delete;
    TGameFolder &operator=(const TGameFolder &) = delete;

    QString Path() const { return m_dir.filePath(GameFolderName); }
    QString DataHome() const { return m_dir.filePath(QStringLiteral("userdata")); }

private:
    static inline const QString GameFolderName = QStringLiteral("game");
    QTemporaryDir m_dir;
    QString m_previous;
};
