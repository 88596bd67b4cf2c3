// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string_view>

// Replaces the file with the bytes atomically: they go to a temporary file in
// the same folder, which is renamed over the target only when all of them
// were written. A symbolic link is written through: its real target is
// replaced, in the target's folder, and the link stays. The new file keeps the
// owner, group and mode of the one it replaces. Missing folders on the path
// are created. A file without write permission is not replaced, also when
// the process could (as root). Throws EFileError carrying the system's
// reason, and then the old file is as it was.
void SaveFileAtomically(const QString &fileName, std::string_view bytes);
