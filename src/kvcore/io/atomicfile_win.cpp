// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"

#include "kvcore/io/filefailure.h"
#include "kvcore/io/windowserror.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <string>

#include <windows.h>

// Names are kept as UTF-8 and handed to the system as wide strings: the ANSI
// code page cannot spell every folder name.
namespace {

std::wstring WidePath(const QByteArray &utf8)
{
    return QDir::toNativeSeparators(QString::fromUtf8(utf8)).toStdWString();
}

// Windows keeps a file that is open from being renamed over, and the
// caller may write the temporary file by name (libzip renames a file of its
// own over it): no handle stays open between calls.
HANDLE OpenByName(const QByteArray &name, DWORD disposition)
{
    return CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The template's trailing "XXXXXX" made unique: a file of that name is
// created, never opened, so that nobody else's file is written.
bool CreateUnique(QByteArray &name)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype start = name.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = start; i < name.size(); ++i)
            name[i] = Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        const HANDLE handle = OpenByName(name, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

} // namespace

// A folder in the target's place is refused before anything is written, with
// the reason the POSIX build gives. A file marked read-only is meant to stay as
// it is, although the rename could replace it.
TAtomicFile::TAtomicFile(const QString &fileName, TTemporaryTemplate temporaryTemplate)
    : m_fileName(fileName)
    , m_target(fileName.toUtf8())
{
    const DWORD attributes = GetFileAttributesW(WidePath(m_target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail(CreateFailure, std::strerror(EISDIR), "ez egy mappa");
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        Fail(CreateFailure, ERROR_ACCESS_DENIED);
    m_temporary = temporaryTemplate(fileName).toUtf8();
    if (!CreateUnique(m_temporary))
        Fail(CreateFailure, static_cast<int>(GetLastError()));
}

TAtomicFile::~TAtomicFile()
{
    if (!m_committed)
        DeleteFileW(WidePath(m_temporary).c_str());
}

void TAtomicFile::Write(std::string_view bytes)
{
    const HANDLE handle = OpenByName(m_temporary, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        Fail(WriteFailure, static_cast<int>(GetLastError()));
    SetFilePointer(handle, 0, nullptr, FILE_END);
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            ::CloseHandle(handle);
            Fail(WriteFailure, static_cast<int>(error));
        }
        bytes.remove_prefix(written);
    }
    ::CloseHandle(handle);
}

QString TAtomicFile::TemporaryName() const
{
    return QString::fromUtf8(m_temporary);
}

void TAtomicFile::Fail(TFailure failure, int error) const
{
    Fail(failure, WindowsErrorText(error).c_str(), SystemErrorReason(error));
}

// The bytes are forced out before the rename makes them the file, so that a
// crash right after it cannot leave an empty file behind. By name, because
// whoever wrote the file by name may have put another one in its place.
void TAtomicFile::Commit()
{
    const HANDLE written = OpenByName(m_temporary, OPEN_EXISTING);
    if (written == INVALID_HANDLE_VALUE)
        Fail(WriteFailure, static_cast<int>(GetLastError()));
    const DWORD synced = FlushFileBuffers(written) ? ERROR_SUCCESS : GetLastError();
    ::CloseHandle(written);
    if (synced != ERROR_SUCCESS)
        Fail(WriteFailure, static_cast<int>(synced));
    if (!MoveFileExW(WidePath(m_temporary).c_str(), WidePath(m_target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail(WriteFailure, static_cast<int>(GetLastError()));
    m_committed = true;
}
