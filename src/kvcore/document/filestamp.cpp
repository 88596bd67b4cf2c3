// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/filestamp.h"

#include "kvcore/io/readfile.h"

#include <QFile>
#include <QHashFunctions>

namespace {

// Stamps are compared only within one run, and a large data file is stamped
// at every load and check: a fast hash of the content does, where a
// cryptographic digest took longer than reading the file. Hashed in chunks,
// so that a file need not be held whole to be stamped.
constexpr qint64 ChunkSize = 1 << 20;

std::size_t HashChunk(std::string_view chunk, std::size_t seed)
{
    return qHashBits(chunk.data(), chunk.size(), seed);
}

} // namespace

TFileStamp TFileStamp::Of(const QString &fileName)
{
    TFileStamp stamp;
    QFile file(fileName);
    if (!OpenRegularFile(file))
        return stamp;
    stamp.Size = 0;
    for (QByteArray chunk; !(chunk = file.read(ChunkSize)).isEmpty();) {
        stamp.Size += chunk.size();
        stamp.Digest = HashChunk(std::string_view(chunk.constData(), std::size_t(chunk.size())), stamp.Digest);
    }
    return stamp;
}

TFileStamp TFileStamp::OfBytes(std::string_view bytes)
{
    TFileStamp stamp;
    stamp.Size = qint64(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += std::size_t(ChunkSize))
        stamp.Digest = HashChunk(bytes.substr(at, std::size_t(ChunkSize)), stamp.Digest);
    return stamp;
}
