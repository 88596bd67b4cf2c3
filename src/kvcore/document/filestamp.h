// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// What a file held when it was looked at: enough to tell that another program
// changed it since. A missing file has size -1. The time is left out: backup
// and sync tools touch a file without changing a byte of it.
struct TFileStamp
{
    qint64 Size = -1;
    std::size_t Digest = 0; // of the content

    // What the file holds now.
    static TFileStamp Of(const QString &fileName);
    // The file as holding these bytes, read from it or written to it just
    // now: what it holds by then may already be another program's.
    static TFileStamp OfBytes(std::string_view bytes);

    bool operator==(const TFileStamp &) const = default;
};
