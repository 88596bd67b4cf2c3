// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QList>
#include <QSet>

class QTreeWidget;
class QTreeWidgetItem;
class TJSONStreamClass;
class TKVItemTree;
class TTreeNodeJSON;

// The filter box over the item tree. While it holds text, the tree shows only
// the items whose caption contains it, accents and case aside, with the nodes
// above them and the parts below them; the fixed nodes always show, and a
// node above a match opens. Emptied, the tree is as it was before: every node
// shows, and each node the filter opened is open or closed as it was, save
// those above the selected node, which stays in sight. A text that hides the
// selected nodes selects the first match instead. Escape empties the box;
// Enter selects the first match, as a click on it would.
class TKVTreeFilter : public QLineEdit
{
    Q_OBJECT

public:
    TKVTreeFilter(TKVItemTree &tree, QTreeWidget &view, QWidget *parent = nullptr);

Q_SIGNALS:
    // The items that match; none while the box is empty.
    void MatchesChanged(const QSet<const TJSONStreamClass *> &items);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Apply();
    // Whether the node or one below it matches.
    bool FilterNode(QTreeWidgetItem *node, const QString &filter, bool ownerMatches);
    void Open(QTreeWidgetItem *node);
    void Restore(QTreeWidgetItem *node);
    void SelectFirstMatch();
    void LeaveHiddenNodes();

    TKVItemTree &m_tree;
    QTreeWidget &m_view;
    // In the tree's order; made anew whenever the nodes change.
    QList<TTreeNodeJSON *> m_matches;
    bool m_filtering = false;
};
