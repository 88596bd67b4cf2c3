// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/backupbeforesave.h"

#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"

bool TBackupBeforeSave::BeforeSave(const QString &fileName)
{
    if (!m_needed)
        return false;
    // If the read or the copy throws, m_needed stays set, so the next save tries the backup again.
    SaveFileAtomically(m_backupFileName, ReadWholeFile(fileName).toStdString());
    m_needed = false;
    return true;
}
