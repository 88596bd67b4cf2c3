// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/coordstore.h"

#include "kvcore/io/readfile.h"
#include "kvcore/io/savefile.h"
#include "kvcore/json/jsoncodepage.h"

#include <QFileInfo>

std::optional<std::string> TCoordStore::Load()
{
    // A FIFO or a device in its place holds no store either.
    if (!QFileInfo(FileName).isFile())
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
        SaveFileAtomically(UnreadableBackupFileName, ReadWholeFile(FileName).toStdString());
        m_fileUnreadable = false;
    }
    SetJSONConvertCodePage(false);
    Coords.SaveToFile(FileName);
}
