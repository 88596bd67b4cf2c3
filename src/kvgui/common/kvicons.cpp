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
QIcon Bundled(const char *list, int index)
{
    static QHash<std::pair<const char *, int>, QIcon> loaded;
    auto icon = loaded.constFind({list, index});
    if (icon == loaded.cend()) {
        const QString base =
            QStringLiteral(":/icons/%1/%2").arg(QLatin1StringView(list)).arg(index, 2, 10, QLatin1Char('0'));
        icon = loaded.insert({list, index}, Load(base));
    }
    return *icon;
}

constexpr const char *TreeList = "tree";
constexpr const char *MenuList = "menu";
constexpr const char *PanelList = "panel";
constexpr const char *PopupList = "popup";

} // namespace

namespace KVIcons {

QIcon Tree(int index)
{
    return Bundled(TreeList, index);
}

QIcon Menu(int index)
{
    return Bundled(MenuList, index);
}

QIcon Panel(int index)
{
    return Bundled(PanelList, index);
}

QIcon Popup(int index)
{
    return Bundled(PopupList, index);
}

QIcon Application()
{
    return Load(QStringLiteral(":/icons/app/karvelin"));
}

} // namespace KVIcons
