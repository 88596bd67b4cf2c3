// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonexceptions.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

#include <sys/stat.h>

// The one way the program replaces a file: the new content goes to a
// temporary file beside the real target, and only Commit() makes it the file,
// in one rename. Until then the old file is as it was, and the temporary file
// is removed with this object. A symbolic link is written through: its real
// target is replaced, in the target's folder, and the link stays. Only a
// regular file is replaced: a folder, a device or a FIFO is refused. The new
// file keeps the owner, group and mode of the one it replaces. A file without
// write permission is not replaced, also when the process could (as root).
// Failures throw EFileError naming the file as the caller did, with the
// system's reason.
class TAtomicFile
{
public:
    // Makes the name of the temporary file from the real target's path; it
    // ends in "XXXXXX", which becomes unique.
    using TTemporaryTemplate = QString (*)(const QString &target);

    explicit TAtomicFile(const QString &fileName, TTemporaryTemplate temporaryTemplate = HiddenTemplate);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // Adds the bytes to the temporary file.
    void Write(std::string_view bytes);
    // The temporary file may be written by name instead, even replaced by
    // another file of that name: Commit() takes whatever is there then.
    QString TemporaryName() const;

    // Forces the temporary file to the disk and renames it over the target.
    void Commit();

    // ".NAME.XXXXXX": hidden, and never taken for the file itself.
    static QString HiddenTemplate(const QString &target);

private:
    QString RealTarget() const;
    // What failed, in the file layer's words and as an action.
    struct TFailure
    {
        const char *What;
        TFileAction Action;
    };
    static constexpr TFailure CreateFailure{"Unable to create file", TFileAction::Create};
    static constexpr TFailure WriteFailure{"Unable to write file", TFileAction::Write};

    // error: errno, or on Windows GetLastError's code.
    [[noreturn]] void Fail(TFailure failure, int error) const;
    // The system's words and the user's for a reason no error code tells.
    [[noreturn]] void Fail(TFailure failure, const char *systemText, const std::string &reason) const;
    void CloseHandle();
    void TakeOver(int handle) const;

    QString m_fileName;
    QByteArray m_target;
    std::optional<struct stat> m_replaced;
    QByteArray m_temporary;
    int m_handle = -1;
    bool m_committed = false;
};
