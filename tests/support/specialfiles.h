// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A FIFO where a file is expected. A reader that waits on it for a writer is
// let go after the deadline, so that the test of such a reader fails instead
// of hanging: ReaderWasStuck tells.
class TFifoFile
{
public:
    explicit TFifoFile(const QString &path, std::chrono::milliseconds deadline = std::chrono::seconds(5))
        : m_path(QFile::encodeName(path))
        , m_created(::mkfifo(m_path.constData(), 0644) == 0)
    {
        m_watchdog = std::thread([this, deadline] { Watch(deadline); });
    }
    ~TFifoFile()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_stop.notify_all();
        m_watchdog.join();
    }
    TFifoFile(const TFifoFile &) = delete;
    TFifoFile &operator=(const TFifoFile &) = delete;

    bool Created() const { return m_created; }
    bool ReaderWasStuck() const { return m_stuck; }

private:
    void Watch(std::chrono::milliseconds deadline)
    {
        std::unique_lock lock(m_mutex);
        if (m_stop.wait_for(lock, deadline, [this] { return m_stopped; }))
            return;
        // Opening the other end frees a reader waiting in open; closing it
        // ends a reader waiting in read.
        while (!m_stop.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopped; })) {
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_stuck = true;
                ::close(writer);
            }
        }
    }

    QByteArray m_path;
    bool m_created;
    std::atomic<bool> m_stuck = false;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopped = false;
    std::thread m_watchdog;
};

#endif

// The things that can stand where a file is expected without being one: a
// FIFO that nobody writes, a link to a device that never ends, a folder.
inline void SpecialFileCases()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to an endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("folder") << QStringLiteral("folder");
}

#ifndef Q_OS_WIN
// Puts the special file of the row's kind at path; a FIFO goes to fifo,
// which tells afterwards whether a reader got stuck on it.
inline bool PlaceSpecialFile(const QString &kind, const QString &path, std::optional<TFifoFile> &fifo)
{
    if (kind == QStringLiteral("fifo"))
        return fifo.emplace(path).Created();
    if (kind == QStringLiteral("folder"))
        return QDir().mkpath(path);
    return QFile::link(kind, path);
}
#endif
