// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/document/filestamp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

TFileStamp TFileStamp::Of(const QString &fileName)
{
    TFileStamp stamp;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return stamp;
    stamp.Size = file.size();
    stamp.ModifiedMs = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    stamp.Digest = hash.result();
    return stamp;
}
