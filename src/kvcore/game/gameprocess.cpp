// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/gameprocess.h"

#include "kvcore/game/detachedprocess.h"
#include "kvcore/io/filefailure.h"

#include <QFile>
#include <QStandardPaths>

QString TCommand::Line() const
{
    QStringList words = Arguments;
    words.prepend(Program);
    return words.join(QLatin1Char(' '));
}

bool IsWindowsProgram(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}

QString MissingLauncherMessage(const QString &program)
{
    return QStringLiteral("A játék (%1) Windows-program: az elindításához a Wine kell, de a „%2” parancs nem "
                          "található. Telepítsd a „%3” csomagot (például: sudo apt install %3), majd indítsd "
                          "újra a játékot.")
        .arg(program, WindowsLauncher, WindowsLauncherPackage);
}

TCommand GameCommand(const QString &program, const QStringList &arguments)
{
    // Whether the system runs a file is its executable bit's business,
    // except for a Windows program away from Windows: that one needs the
    // launcher, and a copy from Windows seldom has the bit anyway.
    if (SystemRunsWindowsPrograms || !IsWindowsProgram(program))
        return {program, arguments};
    const QString chosen = qEnvironmentVariable(LauncherVariable);
    const QString launcher = chosen.isEmpty() ? QStandardPaths::findExecutable(WindowsLauncher) : chosen;
    if (launcher.isEmpty())
        throw EProcessError(MissingLauncherMessage(program).toStdString());
    QStringList launcherArguments = arguments;
    launcherArguments.prepend(program);
    return {launcher, launcherArguments};
}

void TGameProcess::Execute(const QString &program, const QStringList &arguments)
{
    const TCommand command = GameCommand(program, arguments);
    TProcessId id = 0;
    if (const int error = StartDetached(command, id))
        throw EProcessError(QStringLiteral("Failed to execute %1 : %2 (%3)")
                                .arg(command.Line())
                                .arg(error)
                                .arg(QString::fromStdString(SystemErrorReason(error)))
                                .toStdString());
    std::unique_ptr<QObject> watch = WatchProcessEnd(id, [this, id] {
        // An earlier game's end, while its watch waits to be deleted, is not the one announced.
        if (m_pid != id)
            return;
        m_pid = 0;
        Q_EMIT Ended();
    });
    // Later: this start may come from the last watch's own announcement.
    if (m_endWatch)
        m_endWatch.release()->deleteLater();
    m_endWatch = std::move(watch);
    m_pid = id;
}

bool TGameProcess::Running() const
{
    return m_pid > 0 && ProcessRunning(m_pid);
}
