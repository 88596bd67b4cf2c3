// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TTreeNodeJSON;

// Which nodes of the item tree show for a filter text: the items whose
// caption contains it, accents and case aside, with the nodes above them and
// the parts below them; the fixed nodes always show, and a node above a match
// opens. Emptied, the tree is as it was before: every node shows, and each
// node the filter opened is open or closed as it was, save those above the
// current node, which stays in sight.
class TTreeNodeFilter
{
public:
    explicit TTreeNodeFilter(QTreeWidget &view);

    // The text, folded for search; empty: no filter.
    void Apply(const QString &folded);
    bool Filtering() const { return m_filtering; }
    // In the tree's order; made anew at every Apply.
    const QList<TTreeNodeJSON *> &Matches() const { return m_matches; }
    // A node out of sight is out of reach of Delete, Ctrl+C and the others:
    // the selection leaves it for the first match, or for nothing.
    void LeaveHiddenNodes();
    void SelectFirstMatch();

private:
    // Whether the node or one below it matches.
    bool FilterNode(QTreeWidgetItem *node, const QString &filter, bool ownerMatches);
    void Open(QTreeWidgetItem *node);
    void Restore(QTreeWidgetItem *node);

    QTreeWidget &m_view;
    QList<TTreeNodeJSON *> m_matches;
    bool m_filtering = false;
};
