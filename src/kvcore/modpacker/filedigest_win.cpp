// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/modpacker/filedigest.h"

#include "kvcore/modpacker/fileblocks.h"

#include <QCryptographicHash>

// No OpenSSL is built for Windows here; Qt's own SHA-1 gives the same digest.
std::optional<std::string> FileSha1(const std::filesystem::path &path)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const bool read = ReadFileBlocks(
        path, [&](const char *data, std::size_t size) { hash.addData(QByteArrayView(data, qsizetype(size))); });
    if (!read)
        return std::nullopt;
    return hash.result().toHex().toStdString();
}
