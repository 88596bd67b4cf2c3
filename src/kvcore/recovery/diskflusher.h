// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

// Flushes written files to the disk on a thread of its own, so that the
// window never waits for the disk; a file asked for is flushed within a
// second.
class TDiskFlusher
{
public:
    // How long a flush waits for more files to flush with it.
    static constexpr std::chrono::milliseconds GatherTime{500};

    TDiskFlusher();
    ~TDiskFlusher();
    TDiskFlusher(const TDiskFlusher &) = delete;
    TDiskFlusher &operator=(const TDiskFlusher &) = delete;

    void Request(const QString &fileName);
    // Flushes every file asked for before returning.
    void FlushNow();

private:
    void Run();
    void FlushPending(std::unique_lock<std::mutex> &lock);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::set<QString> m_pending;
    bool m_flushing = false;
    bool m_stop = false;
    std::thread m_thread;
};
