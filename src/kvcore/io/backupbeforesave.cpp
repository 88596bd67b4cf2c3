// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/backupbeforesave.h"

#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"

void TBackupBeforeSave::BeforeSave(const QString &fileName)
{
    if (!m_needed)
        return;
    SaveFileAtomically(m_backupFileName, ReadWholeFile(fileName).toStdString());
    m_needed = false;
}
