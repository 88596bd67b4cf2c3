// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/savefile.h"

#include "kvcore/json/jsonexceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t NewFileMode = 0644;
constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

[[noreturn]] void Fail(const char *what, const QString &fileName, int error)
{
    throw EFileError(std::string(what) + " \"" + fileName.toStdString() + "\": " + std::strerror(error));
}

// The file that a save really replaces: the end of a chain of links, so
// that the links stay links. A link that leads nowhere is replaced itself.
QString RealTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? fileName : target;
}

// Root may write anywhere; a file that nobody may write is still meant to
// stay as it is.
void CheckWritable(const QString &fileName, const struct stat &existing)
{
    if (!S_ISREG(existing.st_mode))
        return;
    if ((existing.st_mode & AnyWriteBit) == 0)
        Fail("Unable to create file", fileName, EACCES);
    const int probe = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        Fail("Unable to create file", fileName, errno);
    ::close(probe);
}

// The bytes on their way to the disk, removed unless they become the file.
class TTemporaryFile
{
public:
    TTemporaryFile(const QString &target, const QString &reportedName)
        : m_path(QFile::encodeName(QFileInfo(target).path() + QStringLiteral("/.") + QFileInfo(target).fileName()
                                   + QStringLiteral(".XXXXXX")))
    {
        m_handle = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (m_handle < 0)
            Fail("Unable to create file", reportedName, errno);
    }
    ~TTemporaryFile()
    {
        if (m_handle >= 0)
            ::close(m_handle);
        if (!m_kept)
            ::unlink(m_path.constData());
    }
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;

    int Handle() const { return m_handle; }
    const char *Path() const { return m_path.constData(); }

    // Closes the file; the error of a write that the close reports, if any.
    int Close()
    {
        const int result = ::close(std::exchange(m_handle, -1));
        return result == 0 ? 0 : errno;
    }
    void Keep() { m_kept = true; }

private:
    QByteArray m_path;
    int m_handle = -1;
    bool m_kept = false;
};

// 0 when every byte reached the disk, else the system's error: the bytes are
// forced out before the rename makes them the file, so that a crash right
// after saving cannot leave an empty file behind.
int WriteAll(int handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(handle) == 0 ? 0 : errno;
}

// The replaced file's owner, group and mode; a new file gets the usual mode.
// Only root may give a file away: for anyone else the owner is theirs anyway,
// and a group they are not in stays out of reach.
void TakeOver(int handle, const std::optional<struct stat> &existing)
{
    if (!existing) {
        ::fchmod(handle, NewFileMode);
        return;
    }
    if (::fchown(handle, existing->st_uid, existing->st_gid) != 0)
        ::fchown(handle, static_cast<uid_t>(-1), existing->st_gid);
    ::fchmod(handle, existing->st_mode & 07777);
}

} // namespace

void SaveFileAtomically(const QString &fileName, std::string_view bytes)
{
    const QString target = RealTarget(fileName);
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder))
        throw EFileError("Unable to create directory \"" + folder.toStdString() + "\"");

    std::optional<struct stat> existing;
    struct stat status
    {};
    if (::stat(QFile::encodeName(target).constData(), &status) == 0) {
        CheckWritable(fileName, status);
        if (S_ISREG(status.st_mode))
            existing = status;
    }

    TTemporaryFile temporary(target, fileName);
    TakeOver(temporary.Handle(), existing);
    if (const int error = WriteAll(temporary.Handle(), bytes))
        Fail("Unable to write file", fileName, error);
    if (const int error = temporary.Close())
        Fail("Unable to write file", fileName, error);
    if (::rename(temporary.Path(), QFile::encodeName(target).constData()) != 0)
        Fail("Unable to write file", fileName, errno);
    temporary.Keep();
}
