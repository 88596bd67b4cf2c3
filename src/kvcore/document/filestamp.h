// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What a file held when it was looked at: enough to tell that another program
// changed it since. A missing file has size -1.
struct TFileStamp
{
    qint64 Size = -1;
    qint64 ModifiedMs = 0;
    QByteArray Digest;

    static TFileStamp Of(const QString &fileName);

    bool operator==(const TFileStamp &) const = default;
};
