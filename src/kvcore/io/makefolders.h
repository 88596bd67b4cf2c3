// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Makes the folder and the missing ones above it, as QDir::mkpath does, but
// by the system's bytes of the name (FileNameBytes), which on Unix need not
// be UTF-8. Whether the folder is there afterwards.
bool MakeFolders(const QString &folder);
