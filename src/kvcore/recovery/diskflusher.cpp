// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/recovery/diskflusher.h"

#include "kvcore/recovery/diskflush.h"

TDiskFlusher::TDiskFlusher()
    : m_thread(&TDiskFlusher::Run, this)
{}

TDiskFlusher::~TDiskFlusher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TDiskFlusher::Request(const QString &fileName)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending.insert(fileName);
    }
    m_wake.notify_all();
}

void TDiskFlusher::FlushNow()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return !m_flushing; });
    FlushPending(lock);
}

void TDiskFlusher::Run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
        // The requests of the next moment join this flush: a flush for each
        // keystroke would hold up the writes of the next ones.
        m_wake.wait_for(lock, GatherTime, [this] { return m_stop; });
        // What is still to flush goes to the disk before the thread ends.
        FlushPending(lock);
        if (m_stop)
            return;
    }
}

void TDiskFlusher::FlushPending(std::unique_lock<std::mutex> &lock)
{
    const std::set<QString> files = std::exchange(m_pending, {});
    m_flushing = true;
    lock.unlock();
    for (const QString &file : files)
        FlushToDisk(file);
    lock.lock();
    m_flushing = false;
    m_done.notify_all();
}
