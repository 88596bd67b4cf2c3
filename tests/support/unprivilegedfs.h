// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

// File permission checks as an ordinary user for the current thread, so that
// a read-only folder stays read-only even when the tests run as root.
class UnprivilegedFs
{
public:
    static constexpr uid_t Nobody = 65534;
    UnprivilegedFs()
        : m_previousUid(static_cast<uid_t>(setfsuid(Nobody)))
        , m_previousGid(static_cast<gid_t>(setfsgid(Nobody)))
    {}
    ~UnprivilegedFs()
    {
        setfsgid(m_previousGid);
        setfsuid(m_previousUid);
    }
    UnprivilegedFs(const UnprivilegedFs &) = delete;
    UnprivilegedFs &operator=(const UnprivilegedFs &) = delete;

private:
    uid_t m_previousUid;
    gid_t m_previousGid;
};

// Lets writes fail once a file grows beyond the given size, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};
