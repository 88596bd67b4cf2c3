// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/gameprocess.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

// The game gets a session of its own, as a program started from the desktop
// has: a hang-up or interrupt aimed at the tool's terminal does not reach it.
// It starts with every signal at its default, whatever the tool ignores.
class TDetachedAttributes
{
public:
    TDetachedAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attributes, &all);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~TDetachedAttributes() { posix_spawnattr_destroy(&m_attributes); }
    TDetachedAttributes(const TDetachedAttributes &) = delete;
    TDetachedAttributes &operator=(const TDetachedAttributes &) = delete;

    const posix_spawnattr_t *Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

} // namespace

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
    // except for a Windows program: that one needs the launcher, and a copy
    // from Windows seldom has the bit anyway.
    if (!IsWindowsProgram(program))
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
    std::vector<QByteArray> words{QFile::encodeName(command.Program)};
    for (const QString &argument : command.Arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Unlike a search along PATH, a name without a folder is taken from the
    // working folder, the game's. The error of a failed exec comes back here.
    const TDetachedAttributes attributes;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.front(), nullptr, attributes.Get(), argv.data(), environ);
    if (error != 0)
        throw EProcessError(QStringLiteral("Failed to execute %1 : %2").arg(command.Line()).arg(error).toStdString());
    m_pid = pid;
}

bool TGameProcess::Running() const
{
    if (m_pid <= 0)
        return false;
    // The game is the tool's child: asking also collects it once it has ended.
    if (waitpid(static_cast<pid_t>(m_pid), nullptr, WNOHANG) == 0)
        return true;
    m_pid = 0;
    return false;
}
