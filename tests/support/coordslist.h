// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvgui/coords/kvformcoords.h"
#include "namedchild.h"

#include <QStringList>
#include <QTest>
#include <QTreeView>

// The coordinates tool's list, as the user sees it.
inline QTreeView *CoordsList(TKVFormCoords &coords)
{
    return NamedChild<QTreeView>(coords, "TreeView1");
}

inline QStringList CoordNames(TKVFormCoords &coords)
{
    const QAbstractItemModel *rows = CoordsList(coords)->model();
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names.append(rows->index(row, 0).data().toString());
    return names;
}

// The row under the caret, -1 for none.
inline int CurrentCoordRow(TKVFormCoords &coords)
{
    const QModelIndex current = CoordsList(coords)->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Clicks the row, as the user picks a coordinate.
inline void ClickCoordinate(TKVFormCoords &coords, int row)
{
    QTreeView *list = CoordsList(coords);
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QCOMPARE(CurrentCoordRow(coords), row);
}
