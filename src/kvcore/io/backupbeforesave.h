// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

// A file that was not taken as it stands (it did not read, or held text a
// save drops) is kept under a second name before the first save replaces
// it, so that a save never silently destroys what the user had.
class TBackupBeforeSave
{
public:
    explicit TBackupBeforeSave(QString backupFileName)
        : m_backupFileName(std::move(backupFileName))
    {}

    // Decided at every load: whether the file just read needs keeping.
    void SetNeeded(bool needed) { m_needed = needed; }
    // Before a save over fileName: copies it to the backup once, when needed;
    // true when it did. Throws EFileError like a save, and then the file is
    // not replaced.
    bool BeforeSave(const QString &fileName);

private:
    QString m_backupFileName;
    bool m_needed = false;
};
