// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/coords/coordlistmodel.h"

#include "kvcore/json/jsonvalues.h"
#include "kvgui/common/kvicons.h"

namespace {

constexpr int CoordinateIcon = 4; // the menu's coordinates picture

} // namespace

TCoordListModel::TCoordListModel(TJSONObject &coords, QObject *parent)
    : QAbstractListModel(parent)
    , m_coords(coords)
{}

int TCoordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant TCoordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a long name is cut by the narrow window
        return QString::fromStdString(m_coords.NameAt(index.row())->Value);
    case Qt::DecorationRole:
        return KVIcons::Menu(CoordinateIcon);
    default:
        return {};
    }
}

void TCoordListModel::Sync()
{
    const int count = m_coords.Count();
    if (count <= m_rows)
        return;
    beginInsertRows({}, m_rows, count - 1);
    m_rows = count;
    endInsertRows();
}

TJSONStreamClass *TCoordListModel::Coordinate(const QModelIndex &index) const
{
    return index.isValid() && index.row() < m_rows ? m_coords.ValueAt(index.row()) : nullptr;
}

void TCoordListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    m_coords.Values.Delete(row);
    m_coords.Names.Delete(row);
    --m_rows;
    endRemoveRows();
}
