// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/treenodefilter.h"

#include "kvcore/document/foldedsearch.h"
#include "kvgui/common/kvtreenodes.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Kept on a node the filter opened: whether it was open before. It goes with
// the node, so a node removed while filtering leaves nothing behind.
constexpr int OpenBeforeFilterRole = Qt::UserRole + 1;

bool Hidden(const QTreeWidgetItem *node)
{
    for (; node; node = node->parent()) {
        if (node->isHidden())
            return true;
    }
    return false;
}

} // namespace

TTreeNodeFilter::TTreeNodeFilter(QTreeWidget &view)
    : m_view(view)
{}

void TTreeNodeFilter::Apply(const QString &folded)
{
    m_matches.clear();
    QTreeWidgetItem *root = m_view.invisibleRootItem();
    // Every pass starts from the tree as it was, so that a node opened for
    // an earlier text closes again when the new one has nothing below it.
    for (int i = 0; i < root->childCount(); ++i) {
        Restore(root->child(i));
        FilterNode(root->child(i), folded, false);
    }
    m_filtering = !folded.isEmpty();
    if (!m_filtering) {
        if (QTreeWidgetItem *current = m_view.currentItem()) {
            for (QTreeWidgetItem *parent = current->parent(); parent; parent = parent->parent())
                parent->setExpanded(true);
            m_view.scrollToItem(current);
        }
    }
}

bool TTreeNodeFilter::FilterNode(QTreeWidgetItem *node, const QString &filter, bool ownerMatches)
{
    auto *jsonNode = static_cast<TTreeNodeJSON *>(node);
    const bool item = jsonNode->JSON != nullptr;
    const bool matches = item && !filter.isEmpty() && FoldedForSearch(node->text(0)).contains(filter);
    if (matches)
        m_matches.append(jsonNode);
    bool matchBelow = false;
    for (int i = 0; i < node->childCount(); ++i)
        matchBelow = FilterNode(node->child(i), filter, ownerMatches || matches) || matchBelow;
    const bool shown = !item || filter.isEmpty() || matches || ownerMatches || matchBelow;
    if (node->isHidden() == shown)
        node->setHidden(!shown);
    if (matchBelow)
        Open(node);
    return matches || matchBelow;
}

void TTreeNodeFilter::Open(QTreeWidgetItem *node)
{
    if (!node->data(0, OpenBeforeFilterRole).isValid())
        node->setData(0, OpenBeforeFilterRole, node->isExpanded());
    node->setExpanded(true);
}

void TTreeNodeFilter::Restore(QTreeWidgetItem *node)
{
    const QVariant before = node->data(0, OpenBeforeFilterRole);
    if (before.isValid()) {
        node->setData(0, OpenBeforeFilterRole, QVariant());
        node->setExpanded(before.toBool());
    }
    for (int i = 0; i < node->childCount(); ++i)
        Restore(node->child(i));
}

void TTreeNodeFilter::LeaveHiddenNodes()
{
    if (Hidden(m_view.currentItem())) {
        if (m_matches.isEmpty())
            m_view.setCurrentItem(nullptr, 0, QItemSelectionModel::Clear);
        else
            SelectFirstMatch();
        return;
    }
    // The view's own list of selected nodes leaves the hidden ones out.
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItemIterator it(&m_view, QTreeWidgetItemIterator::Selected); *it; ++it) {
        if (Hidden(*it))
            out.append(*it);
    }
    for (QTreeWidgetItem *node : out)
        node->setSelected(false);
}

void TTreeNodeFilter::SelectFirstMatch()
{
    if (!m_matches.isEmpty())
        m_view.setCurrentItem(m_matches.first(), 0, QItemSelectionModel::ClearAndSelect);
}
