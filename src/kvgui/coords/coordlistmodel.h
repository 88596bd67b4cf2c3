// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

#include <vector>

class TJSONObject;
class TJSONStreamClass;

// The coordinate store as a list, one row per coordinate in the store's order;
// a member that is no object is no coordinate and has no row. Rows are read
// from the store when they are shown, so that a log of a few hundred thousand
// names costs no object per row; the store only grows at its end, and Sync
// makes the rows that it gained known to the view.
class TCoordListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    TCoordListModel(TJSONObject &coords, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Announces the members appended to the store since the last call.
    void Sync();
    // The coordinate of a row, or nullptr for an invalid index.
    TJSONObject *Coordinate(const QModelIndex &index) const;
    // Takes the row's member out of the store.
    void Remove(int row);

private:
    TJSONObject &m_coords;
    std::vector<int> m_members; // of each row, in the store
    int m_synced = 0;           // members looked at by Sync
};
