// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

// Opens the menu bar's menu of that title (without its mnemonic's '&') and
// clicks the action's entry, as a user would; a disabled entry ignores the
// click. Returns false when the menu or the entry is not there.
inline bool ClickMenuEntry(QMainWindow &window, const QString &menuTitle, QAction *action)
{
    QMenu *menu = nullptr;
    for (QAction *entry : window.menuBar()->actions()) {
        if (QString(entry->text()).remove(u'&') == menuTitle)
            menu = entry->menu();
    }
    if (!menu || !menu->actions().contains(action))
        return false;
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    menu->close();
    return true;
}
