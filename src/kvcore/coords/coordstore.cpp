// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/coordstore.h"

#include "kvcore/io/savefile.h"
#include "kvcore/json/jsoncodepage.h"

#include <QFile>

std::optional<std::string> TCoordStore::Load()
{
    if (!QFile::exists(FileName))
        return std::nullopt;
    try {
        SetJSONConvertCodePage(false);
        Coords.LoadFromFile(FileName);
        return std::nullopt;
    } catch (const std::exception &error) {
        Coords.Names.Clear();
        Coords.Values.Clear();
        m_fileUnreadable = true;
        return std::string(error.what());
    }
}

void TCoordStore::Save()
{
    if (m_fileUnreadable) {
        SaveFileAtomically(UnreadableBackupFileName, ReadWholeFile(FileName));
        m_fileUnreadable = false;
    }
    SetJSONConvertCodePage(false);
    Coords.SaveToFile(FileName);
}
