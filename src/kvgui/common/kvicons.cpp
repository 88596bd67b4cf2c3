// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvicons.h"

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
QIcon Bundled(QHash<int, QIcon> &loaded, const char *list, int index)
{
    auto icon = loaded.constFind(index);
    if (icon == loaded.cend()) {
        const QString base =
            QStringLiteral(":/icons/%1/%2").arg(QLatin1StringView(list)).arg(index, 2, 10, QLatin1Char('0'));
        icon = loaded.insert(index, Load(base));
    }
    return *icon;
}

} // namespace

namespace KVIcons {

QIcon Tree(int index)
{
    static QHash<int, QIcon> loaded;
    return Bundled(loaded, "tree", index);
}

QIcon Menu(int index)
{
    static QHash<int, QIcon> loaded;
    return Bundled(loaded, "menu", index);
}

QIcon Panel(int index)
{
    static QHash<int, QIcon> loaded;
    return Bundled(loaded, "panel", index);
}

QIcon Popup(int index)
{
    static QHash<int, QIcon> loaded;
    return Bundled(loaded, "popup", index);
}

QIcon Application()
{
    return QIcon(QStringLiteral(":/icons/app/karvelin.svg"));
}

} // namespace KVIcons
