// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvcore/io/atomicfile.h"

#include <QFileInfo>

QString TAtomicFile::HiddenTemplate(const QString &target)
{
    const QFileInfo info(target);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}
