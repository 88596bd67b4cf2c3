// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"

#include "kvcore/io/filefailure.h"
#include "kvcore/io/filenamebytes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0644;
constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Root may write anywhere; a file that nobody may write is still meant to
// stay as it is. 0, or why the file must not be replaced.
int WriteRefusal(const QByteArray &target, const struct stat &existing)
{
    if ((existing.st_mode & AnyWriteBit) == 0)
        return EACCES;
    const int probe = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return errno;
    ::close(probe);
    return 0;
}

} // namespace

TAtomicFile::TAtomicFile(const QString &fileName, TTemporaryTemplate temporaryTemplate)
    : m_fileName(fileName)
{
    const QString target = RealTarget();
    m_target = FileNameBytes(target);
    struct stat existing
    {};
    if (::stat(m_target.constData(), &existing) == 0) {
        // A folder, a device or a FIFO in the file's place is not the file
        // the program writes, and renaming over it would destroy it.
        if (S_ISDIR(existing.st_mode))
            Fail(CreateFailure, EISDIR);
        if (!S_ISREG(existing.st_mode))
            Fail(CreateFailure, "Not a regular file", "nem közönséges fájl");
        if (const int refusal = WriteRefusal(m_target, existing))
            Fail(CreateFailure, refusal);
        m_replaced = existing;
    }
    m_temporary = FileNameBytes(temporaryTemplate(target));
    m_handle = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_handle < 0)
        Fail(CreateFailure, errno);
}

// The file that is really replaced: the end of a chain of links, so that
// the links stay links. A link whose end is missing is replaced itself; one
// that cannot be followed (a loop, too long a chain, a folder that may not be
// entered) is refused, as writing through it would fail.
QString TAtomicFile::RealTarget() const
{
    const QByteArray name = FileNameBytes(m_fileName);
    struct stat link
    {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return m_fileName;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr), &std::free);
    if (resolved)
        return FileNameFromBytes(resolved.get());
    if (errno != ENOENT)
        Fail(CreateFailure, errno);
    return m_fileName;
}

TAtomicFile::~TAtomicFile()
{
    if (m_handle >= 0)
        ::close(m_handle);
    if (!m_committed)
        ::unlink(m_temporary.constData());
}

void TAtomicFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_handle, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR)
            Fail(WriteFailure, errno);
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

QString TAtomicFile::TemporaryName() const
{
    return FileNameFromBytes(m_temporary.toStdString());
}

void TAtomicFile::Fail(TFailure failure, int error) const
{
    Fail(failure, std::strerror(error), SystemErrorReason(error));
}

// A close may be the first to report that a write failed.
void TAtomicFile::CloseHandle()
{
    if (::close(std::exchange(m_handle, -1)) != 0)
        Fail(WriteFailure, errno);
}

// Only root may give a file away: for anyone else the owner is theirs anyway,
// and a group they are not in stays out of reach. What cannot be kept is let
// go: the file is written all the same.
void TAtomicFile::TakeOver(int handle) const
{
    if (!m_replaced) {
        ::fchmod(handle, NewFileMode);
        return;
    }
    if (::fchown(handle, m_replaced->st_uid, m_replaced->st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(handle, static_cast<uid_t>(-1), m_replaced->st_gid);
    }
    ::fchmod(handle, m_replaced->st_mode & 07777);
}

// The bytes are forced out before the rename makes them the file, so that a
// crash right after it cannot leave an empty file behind. By name, because
// whoever wrote the file by name may have put another one in its place.
void TAtomicFile::Commit()
{
    if (m_handle >= 0)
        CloseHandle();
    const int written = ::open(m_temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (written < 0)
        Fail(WriteFailure, errno);
    TakeOver(written);
    const int synced = ::fsync(written) == 0 ? 0 : errno;
    ::close(written);
    if (synced != 0)
        Fail(WriteFailure, synced);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        Fail(WriteFailure, errno);
    m_committed = true;
}
