// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"

#include "kvcore/io/windowserror.h"
#include "kvcore/json/jsonexceptions.h"

#include <QDir>
#include <QRandomGenerator>

#include <string>
#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Names are kept as UTF-8 and handed to the system as wide strings: the ANSI
// code page cannot spell every folder name.
namespace {

std::wstring WidePath(const QByteArray &utf8)
{
    return QDir::toNativeSeparators(QString::fromUtf8(utf8)).toStdWString();
}

HANDLE SystemHandle(int handle)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(handle));
}

// Whoever writes the temporary file by name (libzip renames its own file
// over it) may replace or remove it while it is open here, as on POSIX.
constexpr DWORD AnyoneMay = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The template's trailing "XXXXXX" made unique: a file of that name is
// created, never opened, so that nobody else's file is written.
int CreateUnique(QByteArray &name)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype start = name.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = start; i < name.size(); ++i)
            name[i] = Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        const HANDLE handle = CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, AnyoneMay, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
        if (GetLastError() != ERROR_FILE_EXISTS)
            return -1;
    }
    return -1;
}

} // namespace

// A file marked read-only is meant to stay as it is, although the rename
// could replace it.
TAtomicFile::TAtomicFile(const QString &fileName, TTemporaryTemplate temporaryTemplate)
    : m_fileName(fileName)
    , m_target(fileName.toUtf8())
{
    const DWORD attributes = GetFileAttributesW(WidePath(m_target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        Fail("Unable to create file", ERROR_ACCESS_DENIED);
    m_temporary = temporaryTemplate(fileName).toUtf8();
    m_handle = CreateUnique(m_temporary);
    if (m_handle < 0)
        Fail("Unable to create file", static_cast<int>(GetLastError()));
}

TAtomicFile::~TAtomicFile()
{
    if (m_handle >= 0)
        _close(m_handle);
    if (!m_committed)
        DeleteFileW(WidePath(m_temporary).c_str());
}

void TAtomicFile::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 1u << 30 ? 1u << 30 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(SystemHandle(m_handle), bytes.data(), chunk, &written, nullptr))
            Fail("Unable to write file", static_cast<int>(GetLastError()));
        bytes.remove_prefix(written);
    }
}

QString TAtomicFile::TemporaryName() const
{
    return QString::fromUtf8(m_temporary);
}

void TAtomicFile::Fail(const char *what, int error) const
{
    throw EFileError(std::string(what) + " \"" + m_fileName.toStdString() + "\": " + WindowsErrorText(error));
}

void TAtomicFile::CloseHandle()
{
    _close(std::exchange(m_handle, -1));
}

// The bytes are forced out before the rename makes them the file, so that a
// crash right after it cannot leave an empty file behind. By name, because
// whoever wrote the file by name may have put another one in its place.
void TAtomicFile::Commit()
{
    if (m_handle >= 0)
        CloseHandle();
    const std::wstring temporary = WidePath(m_temporary);
    const HANDLE written = CreateFileW(temporary.c_str(), GENERIC_WRITE, AnyoneMay, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (written == INVALID_HANDLE_VALUE)
        Fail("Unable to write file", static_cast<int>(GetLastError()));
    const DWORD synced = FlushFileBuffers(written) ? ERROR_SUCCESS : GetLastError();
    ::CloseHandle(written);
    if (synced != ERROR_SUCCESS)
        Fail("Unable to write file", static_cast<int>(synced));
    if (!MoveFileExW(temporary.c_str(), WidePath(m_target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Fail("Unable to write file", static_cast<int>(GetLastError()));
    m_committed = true;
}
