// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kvicons.h"

#include <QFile>
#include <QHash>

namespace {

QIcon Load(const QString &base)
{
    for (const QLatin1StringView suffix : {QLatin1StringView(".svg"), QLatin1StringView(".png")}) {
        if (QFile::exists(base + suffix))
            return QIcon(base + suffix);
    }
    return {};
}

// One icon object a picture, shared by every node and button that shows it:
// an icon of its own for each of a hundred thousand tree nodes would read
// and render the same picture again for each.
QIcon Bundled(const QString &list, int index)
{
    static QHash<QString, QIcon> loaded;
    const QString base = QStringLiteral(":/icons/%1/%2").arg(list).arg(index, 2, 10, QLatin1Char('0'));
    auto icon = loaded.constFind(base);
    if (icon == loaded.cend())
        icon = loaded.insert(base, Load(base));
    return *icon;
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
