// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gamefolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The start of a Windows program: the "MZ" of DOS and Windows executables,
// then bytes no system runs by itself.
inline QByteArray WindowsProgram()
{
    return QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF\x00\x00", 16)
           + QByteArray("This program cannot be run in DOS mode.\r\r\n$");
}

// An environment variable's value while the object exists (unset for nullopt).
class TEnvironmentScope
{
public:
    TEnvironmentScope(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_previous = qgetenv(name);
        Set(value);
    }
    ~TEnvironmentScope() { Set(m_previous); }
    TEnvironmentScope(const TEnvironmentScope &) = delete;
    TEnvironmentScope &operator=(const TEnvironmentScope &) = delete;

private:
    void Set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char *m_name;
    std::optional<QByteArray> m_previous;
};

// Where the stand-in launcher is found: first along PATH as "wine", or named
// by the environment variable KARVELIN_GAME_LAUNCHER.
enum class TLauncherPlace { Path, Variable };

// A stand-in launcher. It records its arguments (their count, then one a
// line) and its working folder, then runs until released (or its folder is
// gone), or for half a minute, so a failed test leaves nothing behind.
class TStandInLauncher
{
public:
    explicit TStandInLauncher(TLauncherPlace place = TLauncherPlace::Path)
        : m_place(place == TLauncherPlace::Path ? "PATH" : "KARVELIN_GAME_LAUNCHER",
                  place == TLauncherPlace::Path ? QFile::encodeName(m_dir.path()) + ':' + qgetenv("PATH")
                                                : QFile::encodeName(Script()))
    {
        QByteArray script = "#!/bin/sh\n"
                            "{ echo \"$#\"; for word in \"$@\"; do echo \"$word\"; done; pwd -P; } > DIR/call.tmp\n"
                            "mv DIR/call.tmp DIR/call.txt\n"
                            "n=0\n"
                            "while [ -d DIR ] && [ ! -e DIR/release ] && [ $n -lt 600 ]; do\n"
                            "    sleep 0.05; n=$((n + 1))\n"
                            "done\n";
        WriteFile(Script(), script.replace("DIR", "'" + QFile::encodeName(m_dir.path()) + "'"));
        QFile::setPermissions(Script(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~TStandInLauncher() { Release(); }
    TStandInLauncher(const TStandInLauncher &) = delete;
    TStandInLauncher &operator=(const TStandInLauncher &) = delete;

    QString Script() const { return m_dir.filePath(QStringLiteral("wine")); }
    // Whether it has been started and has written its record.
    bool Called() const { return QFile::exists(m_dir.filePath(QStringLiteral("call.txt"))); }
    // What it was started with: the arguments, then the working folder.
    QStringList Arguments() const { return Record().mid(1, Record().size() - 2); }
    QString WorkingFolder() const { return Record().value(Record().size() - 1); }
    void Release() const { WriteFile(m_dir.filePath(QStringLiteral("release")), {}); }

private:
    QStringList Record() const
    {
        const QString text = QString::fromLocal8Bit(FileBytes(m_dir.filePath(QStringLiteral("call.txt"))));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() < 3 || lines.takeLast() != QString() || lines.first().toInt() != lines.size() - 2)
            QTest::qFail(qPrintable(QStringLiteral("the stand-in launcher's record is malformed: ") + text), __FILE__,
                         __LINE__);
        return lines;
    }

    QTemporaryDir m_dir;
    TEnvironmentScope m_place;
};

// PATH holds nothing but an empty folder, and no launcher is named, while the
// object exists: no launcher anywhere.
class TNoLauncher
{
public:
    TNoLauncher()
        : m_path("PATH", QFile::encodeName(m_dir.path()))
        , m_variable("KARVELIN_GAME_LAUNCHER", std::nullopt)
    {}

private:
    QTemporaryDir m_dir;
    TEnvironmentScope m_path;
    TEnvironmentScope m_variable;
};

// The working folder as the system reports it, symbolic links resolved, as "pwd -P" prints it.
inline QString PhysicalCurrentFolder()
{
    return QDir::current().canonicalPath();
}
