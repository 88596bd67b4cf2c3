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
    // A valid parent asks for the children of a row, and a flat list has none.
    return parent.isValid() ? 0 : int(m_members.size());
}

QVariant TCoordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a long name is cut by the narrow window
        // The row holds only the member's position; the name is read from the store on each call,
        // so nothing is cached per row.
        return QString::fromStdString(m_coords.NameAt(m_members[std::size_t(index.row())])->Value);
    case Qt::DecorationRole:
        return KVIcons::Menu(CoordinateIcon);
    default:
        return {};
    }
}

void TCoordListModel::Sync()
{
    std::vector<int> added;
    // Resumes where the last call stopped, so each member is looked at once; members that are no
    // object are counted past but get no row. Example: 5 members, m_synced 3, both new ones
    // objects: added is {3, 4} and two rows are appended.
    for (const int count = m_coords.Count(); m_synced < count; ++m_synced) {
        if (dynamic_cast<const TJSONObject *>(m_coords.ValueAt(m_synced)))
            added.push_back(m_synced);
    }
    if (added.empty())
        return;
    const int first = rowCount();
    // The insert is announced before m_members grows, so views see the row count before and after
    // the change.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_members.insert(m_members.end(), added.begin(), added.end());
    endInsertRows();
}

TJSONObject *TCoordListModel::Coordinate(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return nullptr;
    // The cast holds because Sync lets only object members into m_members.
    return static_cast<TJSONObject *>(m_coords.ValueAt(m_members[std::size_t(index.row())]));
}

void TCoordListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    const int member = m_members[std::size_t(row)];
    // Value and name are deleted at the same position to keep them paired; every later member
    // moves down one place.
    m_coords.Values.Delete(member);
    m_coords.Names.Delete(member);
    --m_synced;
    m_members.erase(m_members.begin() + row);
    // Later rows follow their members down. Example: members {0, 2, 5}, removing row 1 leaves {0,
    // 4}; m_synced drops by one for the same reason.
    for (auto later = m_members.begin() + row; later != m_members.end(); ++later)
        --*later;
    endRemoveRows();
}
