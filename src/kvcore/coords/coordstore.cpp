// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/coords/coordstore.h"

#include <QFileInfo>

std::optional<std::string> TCoordStore::Load()
{
    // A FIFO or a device in its place holds no store either.
    if (!QFileInfo(FileName).isFile())
        return std::nullopt;
    // On success the file's contents replace the store, and nothing is reported.
    try {
        Coords.LoadFromFile(FileName, TJSONEncoding::Utf8);
        return std::nullopt;
    } catch (const std::exception &error) {
        // A failed read drops whatever was parsed and marks the backup as needed, so the next Save
        // keeps the unreadable file first.
        Coords.Names.Clear();
        Coords.Values.Clear();
        m_backup.SetNeeded(true);
        return std::string(error.what());
    }
}

std::vector<std::string> TCoordStore::UnreadableNames() const
{
    std::vector<std::string> names;
    for (int i = 0; i < Coords.Count(); ++i) {
        // A member whose value is not a TJSONObject, such as a number, is listed by name.
        if (!dynamic_cast<const TJSONObject *>(Coords.ValueAt(i)))
            names.push_back(Coords.NameAt(i)->Value);
    }
    return names;
}

void TCoordStore::Save()
{
    m_backup.BeforeSave(FileName);
    Coords.SaveToFile(FileName, TJSONEncoding::Utf8);
}
