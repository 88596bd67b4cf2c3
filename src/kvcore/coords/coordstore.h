// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/io/backupbeforesave.h"
#include "kvcore/json/jsonvalues.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// The coordinates collected from the game's log, kept in a UTF-8 JSON file:
// one member per name with "x", "y", "z", "angleH" and "angleV".
class TCoordStore
{
public:
    static inline const QString FileName = QStringLiteral("kvdata/coords.json");
    static inline const QString UnreadableBackupFileName = QStringLiteral("kvdata/coords.json.bak");

    TJSONObject Coords{nullptr};

    // Reads the file when it exists; a file that cannot be read leaves the
    // store empty and gives the reader's message.
    std::optional<std::string> Load();
    // The names of the members that are no coordinate (not an object): the
    // store keeps them as they are, but they are not listed.
    std::vector<std::string> UnreadableNames() const;
    // Writes the store over the file; a file that could not be read is kept
    // as the backup first, so that an empty store never silently replaces it.
    void Save();

private:
    TBackupBeforeSave m_backup{UnreadableBackupFileName};
};
