// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/filestamp.h"

#include "kvcore/io/readfile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>

TFileStamp TFileStamp::Of(const QString &fileName)
{
    TFileStamp stamp;
    QFile file(fileName);
    if (!OpenRegularFile(file))
        return stamp;
    stamp.Size = file.size();
    stamp.ModifiedMs = QFileInfo(fileName).lastModified().toMSecsSinceEpoch();
    // Stamps are compared only within one run, and a large data file is
    // stamped at every load and check: a fast hash of the content does, where
    // a cryptographic digest took longer than reading the file.
    constexpr qint64 ChunkSize = 1 << 20;
    for (QByteArray chunk; !(chunk = file.read(ChunkSize)).isEmpty();)
        stamp.Digest = qHashBits(chunk.constData(), static_cast<std::size_t>(chunk.size()), stamp.Digest);
    return stamp;
}
