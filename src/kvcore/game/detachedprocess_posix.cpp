// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/detachedprocess.h"

#include <QFile>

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

const bool SystemRunsWindowsPrograms = false;

int StartDetached(const TCommand &command, TProcessId &id)
{
    std::vector<QByteArray> words{QFile::encodeName(command.Program)};
    for (const QString &argument : command.Arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // posix_spawn, unlike a fork and exec of our own, hands the error of a
    // failed exec back here.
    const TDetachedAttributes attributes;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.front(), nullptr, attributes.Get(), argv.data(), environ);
    if (error == 0)
        id = pid;
    return error;
}

bool ProcessRunning(TProcessId id)
{
    // The game is the tool's child: waiting without blocking collects it once it has ended.
    return waitpid(static_cast<pid_t>(id), nullptr, WNOHANG) == 0;
}
