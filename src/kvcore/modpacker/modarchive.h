// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TModArchiveEntry
{
    std::string Name; // path in the archive, UTF-8, parts separated by '/'
    std::filesystem::path DiskPath;
};

// Writes a ZIP archive holding the entries in their order and then
// "mod.nfo" with the given text. Each entry is deflated, or stored when
// deflate does not make it smaller. The archive replaces zipFileName as any
// file the program saves does (TAtomicFile), only when complete: on any
// failure EFileError is thrown and the folder is as it was. Stops with
// EFileError when the thread is asked to stop.
void WriteModArchive(const QString &zipFileName, const std::vector<TModArchiveEntry> &entries,
                     std::string_view modInfo);
