// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/lint/findingnode.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

TTreeNodeJSON *NodeOf(const QTreeWidget &tree, TItemKind kind, const TJSONStreamClass *item)
{
    // Visits every node of the tree in depth-first order, so the cost grows with the tree's size;
    // the const_cast is needed because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree)); *it; ++it) {
        // Every node of the tree is taken to be a TTreeNodeJSON.
        auto *node = static_cast<TTreeNodeJSON *>(*it);
        if (node->Kind() == kind && node->JSON == item)
            return node;
    }
    return nullptr;
}

} // namespace

TTreeNodeJSON *FindingNode(const QTreeWidget &tree, TItemKind kind, const TJSONStreamClass *item)
{
    if (TTreeNodeJSON *node = NodeOf(tree, kind, item))
        return node;
    const auto section = ItemKindInfo(kind).Section;
    // The section node is the node of the section's kind with no value; this fallback applies only
    // to a real item whose kind has a section.
    return item && section ? NodeOf(tree, *section, nullptr) : nullptr;
}
