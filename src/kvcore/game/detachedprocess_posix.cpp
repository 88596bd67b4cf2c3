// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/game/detachedprocess.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A process's file handle reads as ready once the process has ended.
class TEndWatch : public QObject
{
public:
    TEndWatch(int handle, std::function<void()> onEnd)
        : m_handle(handle)
        , m_notifier(handle, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, onEnd = std::move(onEnd)] {
            m_notifier.setEnabled(false);
            Collect();
            onEnd();
        });
    }
    ~TEndWatch() override
    {
        m_notifier.setEnabled(false);
        Collect();
        ::close(m_handle);
    }
    TEndWatch(const TEndWatch &) = delete;
    TEndWatch &operator=(const TEndWatch &) = delete;

private:
    // An ended game left uncollected would stay a zombie while the tool runs.
    void Collect()
    {
        siginfo_t info{};
        waitid(P_PIDFD, static_cast<id_t>(m_handle), &info, WEXITED | WNOHANG);
    }

    int m_handle;
    QSocketNotifier m_notifier;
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
    // The game is the tool's child, kept until the watch collects it: its
    // id cannot name another process before then.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::unique_ptr<QObject> WatchProcessEnd(TProcessId id, std::function<void()> onEnd)
{
    // By its number: glibc 2.36's header declares pidfd_open without C linkage.
    const auto handle = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0));
    if (handle < 0)
        throw EProcessError("Unable to watch process " + std::to_string(id) + ": " + std::strerror(errno));
    return std::make_unique<TEndWatch>(handle, std::move(onEnd));
}
