// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A folder the editor can work in: the game's, which holds the data file.
bool IsGameFolder(const QString &folder);

// The game folders the user worked in, the latest first, at most
// RecentGameFolderCount; kept in the user's settings.
constexpr int RecentGameFolderCount = 8;
QStringList RecentGameFolders();
// The folder goes to the top of the list, once.
void RememberGameFolder(const QString &folder);

// The folder a start without one opens: the latest game folder that still
// is one, else the one named when the program was installed.
std::optional<QString> LastGameFolder();

// The game folder named when the program was installed; empty when none was.
QString InstalledGameFolder();

// The sample game folder installed with the program (beside it, or in the
// installation's shared data), empty when there is none.
QString InstalledSampleFolder(const QString &programFolder);

// Where the user's own copy of the sample game folder lies.
QString UserSampleFolder();
// Copies a game folder whole unless the target already is one (the user's
// edits stay); the data file goes last, so that a copy broken off is no game
// folder. False when a file could not be copied.
bool CopyGameFolder(const QString &from, const QString &to);
