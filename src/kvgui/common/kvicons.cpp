// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvicons.h"

#include <QFile>

namespace {

QIcon Bundled(const QString &list, int index)
{
    const QString base = QStringLiteral(":/icons/%1/%2").arg(list).arg(index, 2, 10, QLatin1Char('0'));
    for (const QLatin1StringView suffix : {QLatin1StringView(".svg"), QLatin1StringView(".png")}) {
        if (QFile::exists(base + suffix))
            return QIcon(base + suffix);
    }
    return {};
}

} // namespace

namespace KVIcons {

QIcon Tree(int index)
{
    return Bundled(QStringLiteral("tree"), index);
}

QIcon Menu(int index)
{
    return Bundled(QStringLiteral("menu"), index);
}

QIcon Panel(int index)
{
    return Bundled(QStringLiteral("panel"), index);
}

QIcon Popup(int index)
{
    return Bundled(QStringLiteral("popup"), index);
}

QIcon Application()
{
    return QIcon(QStringLiteral(":/icons/app/karvelin.svg"));
}

} // namespace KVIcons
