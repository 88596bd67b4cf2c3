// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/kvdocument.h"
#include "kvgui/app/treenodefilter.h"
#include "kvgui/common/kvtreenodes.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <string>

class TKVTreeView;

// A node's value as the key of the index of nodes, hashed by its address as
// it lies in memory. The document's values lie in document order, and the
// tree's nodes join in that order: the index fills from one place onwards,
// where a scattering hash costs a cache miss for each of many thousand nodes.
struct TNodeKey
{
    const TJSONStreamClass *Value = nullptr;
    bool operator==(const TNodeKey &) const = default;
};

inline std::size_t qHash(TNodeKey key, std::size_t seed)
{
    // Values are at least 16 bytes apart.
    return (reinterpret_cast<quintptr>(key.Value) >> 4) ^ seed;
}

// The item tree as a view of the document: the ten fixed nodes, a node per
// item, captions that follow edits, and the selection both ways. A section's
// item nodes are made when it first opens, shows the selection or is
// searched: a section of a hundred thousand items costs nothing until then.
class TKVItemTree : public QObject
{
    Q_OBJECT

public:
    TKVItemTree(TKVTreeView &view, TKVDocument &document);

    TTreeNodeJSON *FixedNode(TItemKind kind) const;
    TTreeNodeJSON *NodeOf(const TJSONStreamClass *item) const { return m_nodes.value({item}); }
    TTreeNodeJSON *SelectedNode() const;

    void BuildTree();
    // Makes the section's item nodes, unless they are made; any other kind
    // has none to make. A section with an entry of the wrong type shows none
    // of its items; its failure is told once the current step is done, since
    // a view's reading is no step.
    void FillSection(TItemKind section);
    void FillAllSections();

    // Which fixed nodes are open and what is selected, in words that still
    // mean the same after the document is read again: a fixed node by its
    // caption, an item by its section and its key, or its place there.
    struct TTreeState
    {
        QStringList Expanded;
        QString Selected;
    };
    TTreeState State() const;
    // Opens the nodes and selects what is still there; the rest stays as it is.
    void RestoreState(const TTreeState &state);
    // The tree as the window first shows it.
    void ShowFirstState();

    // The tree's own handlers: a new current node selects in the document, a
    // drop swaps two items of one container.
    void KVTreeViewChange();
    // Ctrl+click and Shift+click: several items of the current node's kind.
    void KVTreeViewSelectionChanged();
    bool KVTreeViewDragDrop(QTreeWidgetItem *target);

    // Shows only the items whose caption holds the text (see TTreeNodeFilter),
    // and the filter follows the nodes as they change; empty: every item.
    // A text that hides the selected nodes selects the first match instead.
    void SetFilter(const QString &text);
    void SelectFirstMatch() { m_filter.SelectFirstMatch(); }

Q_SIGNALS:
    // The items that match; none while there is no filter.
    void MatchesChanged(const QSet<const TJSONStreamClass *> &items);

private:
    void CreateFixedNodes();
    TTreeNodeJSON *AddNode(QTreeWidgetItem *parent, int index, TItemKind kind, const std::string &caption,
                           TJSONString *key, TJSONStreamClass *value);
    // A node not yet in the tree, known by its value.
    TTreeNodeJSON *MakeNode(TItemKind kind, const std::string &caption, TJSONString *key, TJSONStreamClass *value);
    void ForgetNode(QTreeWidgetItem *node);
    void ShowSelection();
    void ShowSelectedNodes();
    void SelectFromView(bool settled);
    void InsertItem(TJSONStreamClass *item);
    void RemoveItem(TJSONStreamClass *item);
    void SwapNodes(TJSONStreamClass *first, TJSONStreamClass *second);
    void RenameItem(TJSONStreamClass *item);
    // Takes in at once what a step changed: node by node, the view would lay
    // itself out again for each of thousands of items.
    void StepEnded();
    // Makes the section's nodes again from the document, open as they were.
    void RefillSection(TItemKind section);
    // Nodes came, went, moved or took another caption.
    void FollowFilter();

    TKVTreeView &m_view;
    TKVDocument &m_document;
    TTreeNodeJSON *m_fixedNodes[ItemKindCount] = {};
    QHash<TNodeKey, TTreeNodeJSON *> m_nodes;
    std::array<bool, ItemKindCount> m_filled = {};
    // Within a step: sections whose items came, went or moved, those of them
    // that gained one (and open, as a new item's section does), and whether a
    // caption changed.
    std::array<bool, ItemKindCount> m_staleSections = {};
    std::array<bool, ItemKindCount> m_gainedSections = {};
    bool m_staleCaptions = false;
    TTreeNodeFilter m_filter;
    QString m_filterText; // folded for search
    // Set while the tree follows the document, so it does not echo back.
    bool m_following = false;
    // Set while the document takes the view's selection, which the view
    // already shows.
    bool m_selectingFromView = false;
};
