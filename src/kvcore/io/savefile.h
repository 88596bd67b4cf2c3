// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Reads a whole file; EFileError "Unable to open file "name"" when it cannot.
std::string ReadWholeFile(const QString &fileName);

// Replaces the file with the bytes atomically: they go to a temporary file
// beside it, which is renamed over the target only when all of them were
// written. Missing folders on the path are created. Throws EFileError, and
// then the old file is as it was.
void SaveFileAtomically(const QString &fileName, std::string_view bytes);
