// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// QSaveFile does not report a short write, and as root replaces read-only files and makes them root's.
//
// Replaces the file with the bytes atomically, as TAtomicFile does. Missing
// folders on the path are created. Throws EFileError carrying the system's
// reason, and then the old file is as it was.
void SaveFileAtomically(const QString &fileName, std::string_view bytes);
