// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/filestamp.h"

#include "io/readfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

TFileStamp TFileStamp::Of(const QString &fileName)
{
    TFileStamp stamp;
    QFile file(fileName);
    if (!OpenRegularFile(file))
        return stamp;
    stamp.Size = file.size();
    stamp.ModifiedMs = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    stamp.Digest = hash.result();
    return stamp;
}
