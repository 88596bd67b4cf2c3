// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvmenubarstyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace {

constexpr int IconSize = 16;
constexpr int IconTextGap = 4;

const QStyleOptionMenuItem *EntryWithIconAndText(const QStyleOption *option)
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
}

} // namespace

// The stock size covers only the picture; the gap and the caption's width are added.
QSize TKVMenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                        const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (const auto *item = type == CT_MenuBarItem ? EntryWithIconAndText(option) : nullptr) {
        // The '&' marks the mnemonic and is not drawn, so "&File" is measured as "File".
        const int textWidth = item->fontMetrics.horizontalAdvance(QString(item->text).remove(QLatin1Char('&')));
        result.rwidth() += IconTextGap + textWidth;
    }
    return result;
}

void TKVMenuBarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *item = element == CE_MenuBarItem ? EntryWithIconAndText(option) : nullptr;
    if (!item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The stock drawing paints the entry's background and highlight; the
    // picture and the caption follow on top.
    QStyleOptionMenuItem background = *item;
    background.icon = QIcon();
    background.text.clear();
    QProxyStyle::drawControl(element, &background, painter, widget);

    // With a 24-pixel-high rect at top 0, center().y() is 11, so the 16-pixel icon spans rows 4 to
    // 19: one pixel below true center.
    const QRect contents = item->rect.adjusted(4, 0, -4, 0);
    const QRect iconRect(contents.left(), contents.center().y() - IconSize / 2 + 1, IconSize, IconSize);
    const bool enabled = item->state & State_Enabled;
    // A disabled entry draws its picture in the disabled mode.
    painter->drawPixmap(iconRect,
                        item->icon.pixmap(QSize(IconSize, IconSize), enabled ? QIcon::Normal : QIcon::Disabled));
    const QRect textRect = contents.adjusted(IconSize + IconTextGap, 0, 0, 0);
    // TextShowMnemonic underlines the letter after '&' instead of drawing the sign.
    drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, item->palette, enabled,
                 item->text, QPalette::ButtonText);
}
