// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvitemtree.h"

#include "kvcore/document/foldedsearch.h"
#include "kvcore/document/sections.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"
#include "kvgui/common/kvtreeview.h"

#include <QScopedValueRollback>

#include <utility>

// The view becomes this object's QObject parent, so the tree lives and dies with it; every
// document signal goes through ConnectView, and each handler below keeps the nodes in step with
// the document.
TKVItemTree::TKVItemTree(TKVTreeView &view, TKVDocument &document)
    : QObject(&view)
    , m_view(view)
    , m_document(document)
    , m_filter(view)
{
    // The fixed nodes must exist before any handler runs, since each one looks up its section's
    // node in m_fixedNodes.
    CreateFixedNodes();
    // Every expanded node is cast and passed on with its kind; FillSection returns at once for
    // kinds without a section key, so only section nodes make nodes here.
    ConnectAction(&m_view, &QTreeWidget::itemExpanded, this,
                  [this](QTreeWidgetItem *node) { FillSection(static_cast<TTreeNodeJSON *>(node)->Kind()); });
    document.ConnectView(&TKVDocument::Replaced, this, &TKVItemTree::BuildTree);
    document.ConnectView(&TKVDocument::SelectionChanged, this, &TKVItemTree::ShowSelection);
    document.ConnectView(&TKVDocument::ItemInserted, this, &TKVItemTree::InsertItem);
    document.ConnectView(&TKVDocument::ItemRemoved, this, &TKVItemTree::RemoveItem);
    document.ConnectView(&TKVDocument::ItemsSwapped, this, &TKVItemTree::SwapNodes);
    document.ConnectView(&TKVDocument::FieldChanged, this, &TKVItemTree::RenameItem);
    document.ConnectView(&TKVDocument::StepEnded, this, &TKVItemTree::StepEnded);
}

void TKVItemTree::CreateFixedNodes()
{
    // In the table's order, which puts every node after the one above it.
    for (int index = 0; index < ItemKindCount; ++index) {
        const TItemKindInfo &info = ItemKindInfo(static_cast<TItemKind>(index));
        if (!info.Fixed)
            continue;
        // A parent kind's node must already be in m_fixedNodes, which the table order ensures; a
        // kind with no parent goes at the top level.
        QTreeWidgetItem *parent = info.Parent ? FixedNode(*info.Parent) : m_view.invisibleRootItem();
        // Fixed nodes carry no value, so MakeNode keeps them out of m_nodes and NodeOf never finds
        // them; index -1 appends.
        m_fixedNodes[index] = AddNode(parent, -1, info.Kind, info.Caption, nullptr, nullptr);
    }
}

// Kinds that CreateFixedNodes skipped give null, since m_fixedNodes starts zeroed.
TTreeNodeJSON *TKVItemTree::FixedNode(TItemKind kind) const
{
    return m_fixedNodes[static_cast<int>(kind)];
}

TTreeNodeJSON *TKVItemTree::SelectedNode() const
{
    return static_cast<TTreeNodeJSON *>(m_view.currentItem());
}

TTreeNodeJSON *TKVItemTree::AddNode(QTreeWidgetItem *parent, int index, TItemKind kind, const std::string &caption,
                                    TJSONString *key, TJSONStreamClass *value)
{
    TTreeNodeJSON *added = MakeNode(kind, caption, key, value);
    if (index < 0)
        parent->addChild(added);
    else
        parent->insertChild(index, added);
    return added;
}

// Only nodes with a value enter m_nodes; the unique_ptr frees the node if that insert throws, and
// after release the caller owns it until a parent takes it.
TTreeNodeJSON *TKVItemTree::MakeNode(TItemKind kind, const std::string &caption, TJSONString *key,
                                     TJSONStreamClass *value)
{
    std::unique_ptr<TTreeNodeJSON> node = CreateNode(kind);
    node->SetCaption(QString::fromStdString(caption));
    node->JSON = value;
    node->JSONKey = key;
    if (value)
        m_nodes.insert({value}, node.get());
    return node.release();
}

// Takes the node and its whole subtree out of the index without deleting them; callers delete
// afterwards, or NodeOf would hand out pointers to freed nodes.
void TKVItemTree::ForgetNode(QTreeWidgetItem *node)
{
    m_nodes.remove({static_cast<TTreeNodeJSON *>(node)->JSON});
    for (int i = 0; i < node->childCount(); ++i)
        ForgetNode(node->child(i));
}

void TKVItemTree::BuildTree()
{
    // While the tree rebuilds, view changes must not select in the document.
    const QScopedValueRollback following(m_following, true);
    // Every section is emptied first: a build that stops on a wrong-typed
    // section must not leave nodes that point at values already freed.
    m_view.setCurrentItem(nullptr);
    // The current node goes first, so the view never keeps a current node that is about to be
    // deleted.
    m_nodes.clear();
    for (const TItemKind section : ItemSections) {
        TTreeNodeJSON *node = FixedNode(section);
        qDeleteAll(node->takeChildren());
        node->setExpanded(false);
        m_filled[static_cast<int>(section)] = false;
        // A section with items but no nodes yet still shows its arrow, so opening it calls
        // FillSection; an empty one shows none.
        node->setChildIndicatorPolicy(SectionSize(m_document.Root(), section) > 0
                                          ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    // Before the selection, which may stop on a wrong-typed section.
    FollowFilter();
    // ShowSelection fills the selection's section, so only that one is made now.
    ShowSelection();
}

void TKVItemTree::FillSection(TItemKind section)
{
    bool &filled = m_filled[static_cast<int>(section)];
    if (filled || !ItemKindInfo(section).SectionKey)
        return;
    // Set before filling: a section that throws stays marked, shows no items and is not tried
    // again on each expansion.
    filled = true;
    const QScopedValueRollback following(m_following, true);
    TTreeNodeJSON *sectionNode = FixedNode(section);
    // From here the arrow follows the real children.
    sectionNode->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const int size = SectionSize(m_document.Root(), section);
    m_nodes.reserve(m_nodes.size() + size);
    // A section's nodes join the tree at once: one by one, the view would
    // lay itself out again for each of many thousand items.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(size);
    try {
        // Each entry gives one node plus one level of children.
        ForEachSectionItem(m_document.Root(), section, [this, &nodes](TItemEntry &&entry) {
            TTreeNodeJSON *node = MakeNode(entry.Kind, entry.Caption, entry.Key, entry.Value);
            for (const TItemEntry &child : entry.Children)
                node->addChild(MakeNode(child.Kind, child.Caption, child.Key, child.Value));
            nodes.append(node);
        });
    } catch (...) {
        // Only the top nodes are in the list; ForgetNode and delete take their children with them,
        // so the index keeps nothing of the failed fill.
        for (QTreeWidgetItem *node : std::as_const(nodes)) {
            ForgetNode(node);
            delete node;
        }
        throw;
    }
    sectionNode->addChildren(nodes);
}

void TKVItemTree::FillAllSections()
{
    for (const TItemKind section : ItemSections)
        FillSection(section);
}

// For example, the third unkeyed item of a section whose key is S gives Selected "S/2"; an item of
// a kind without a section leaves it empty.
TKVItemTree::TTreeState TKVItemTree::State() const
{
    TTreeState state;
    for (const TTreeNodeJSON *node : m_fixedNodes) {
        if (node && node->isExpanded())
            state.Expanded.append(node->Caption());
    }
    const TSelection &selection = m_document.Selection();
    if (!selection.Kind)
        return state;
    const TItemKindInfo &info = ItemKindInfo(*selection.Kind);
    if (!selection.Item) {
        state.Selected = FixedNode(*selection.Kind)->Caption();
    } else if (info.Section) {
        const QString section = QString::fromLatin1(SectionKey(*info.Section));
        // From the document, not the nodes: a section that could not be read has none.
        const QString place = selection.Key ? QString::fromStdString(selection.Key->Value)
                                            : QString::number(IndexInParent(*selection.Item));
        state.Selected = section + QLatin1Char('/') + place;
    }
    return state;
}

void TKVItemTree::RestoreState(const TTreeState &state)
{
    for (TTreeNodeJSON *node : m_fixedNodes) {
        if (node)
            node->setExpanded(state.Expanded.contains(node->Caption()));
    }
    // The section is the text before the first slash and the place all after it, so a key holding
    // slashes stays whole.
    const QString section = state.Selected.section(QLatin1Char('/'), 0, 0);
    const QString place = state.Selected.section(QLatin1Char('/'), 1, -1);
    for (TTreeNodeJSON *node : m_fixedNodes) {
        if (!node)
            continue;
        // Selected names a fixed node only when it holds no slash; with one, it names an item.
        if (state.Selected == node->Caption() && !state.Selected.contains(QLatin1Char('/'))) {
            m_document.Select({node->Kind()});
            return;
        }
        const char *key = ItemKindInfo(node->Kind()).SectionKey;
        if (!key || section != QLatin1StringView(key))
            continue;
        // The section must be made before its children can be searched; a key match or, without a
        // key, the row number finds the item.
        FillSection(node->Kind());
        for (int i = 0; i < node->childCount(); ++i) {
            const auto *item = static_cast<TTreeNodeJSON *>(node->child(i));
            const bool found =
                item->JSONKey ? QString::fromStdString(item->JSONKey->Value) == place : QString::number(i) == place;
            if (found) {
                // A restored item starts at position 0.
                m_document.Select({item->Kind(), item->JSON, item->JSONKey, 0});
                return;
            }
        }
    }
}

// GameRoot and MapRoot open, GameRoot selected.
void TKVItemTree::ShowFirstState()
{
    RestoreState({{FixedNode(TItemKind::GameRoot)->Caption(), FixedNode(TItemKind::MapRoot)->Caption()},
                  FixedNode(TItemKind::GameRoot)->Caption()});
}

void TKVItemTree::ShowSelectedNodes()
{
    const QScopedValueRollback following(m_following, true);
    const TSelection &selection = m_document.Selection();
    TTreeNodeJSON *node = nullptr;
    // An item of a kind without a section of its own is a vehicle's part.
    if (selection.Kind && selection.Item)
        FillSection(ItemKindInfo(*selection.Kind).Section.value_or(TItemKind::VehiclesRoot));
    // A section that failed to fill leaves node null, and the view's current node is cleared.
    if (selection.Kind)
        node = selection.Item ? NodeOf(selection.Item) : FixedNode(*selection.Kind);
    // Explicitly: the view's own choice follows the keys held, and a Ctrl+click
    // is still down while the document's selection is shown.
    m_view.setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    QList<QTreeWidgetItem *> also;
    // Items without a node are left out of the view's selection.
    for (const TJSONStreamClass *item : m_document.AlsoSelected()) {
        if (TTreeNodeJSON *other = NodeOf(item))
            also.append(other);
    }
    m_view.SelectNodes(also);
}

void TKVItemTree::ShowSelection()
{
    // The view already shows what it just gave the document.
    if (m_selectingFromView)
        return;
    ShowSelectedNodes();
    TTreeNodeJSON *node = SelectedNode();
    if (!node)
        return;
    // Every ancestor opens, or scrollToItem could not bring the node into sight.
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    m_view.scrollToItem(node);
}

void TKVItemTree::KVTreeViewChange()
{
    // m_following is set while the tree changes itself, so that those changes are not sent back as
    // the user's choice.
    if (!m_following)
        SelectFromView(false);
}

void TKVItemTree::KVTreeViewSelectionChanged()
{
    if (!m_following)
        SelectFromView(true);
}

// settled is false for a new current node and true once the view's selection has changed.
void TKVItemTree::SelectFromView(bool settled)
{
    const TTreeNodeJSON *node = SelectedNode();
    std::vector<TJSONStreamClass *> items;
    // A fixed node as current selects no items.
    if (node && node->JSON) {
        for (const QTreeWidgetItem *selected : m_view.selectedItems()) {
            // Only nodes of the same view type as the current node join the selection.
            if (selected->type() == node->type())
                items.push_back(static_cast<const TTreeNodeJSON *>(selected)->JSON);
        }
        // A Ctrl+click that took the current node out of the selection makes
        // another selected node the current one.
        if (settled && !node->isSelected() && !items.empty())
            node = NodeOf(items.back());
    }
    TSelection selection = node ? TSelection{node->Kind(), node->JSON, node->JSONKey, 0} : TSelection{};
    // The same item keeps the position the document already had for it.
    if (node && node->JSON && node->JSON == m_document.Selection().Item)
        selection.Position = m_document.Selection().Position;
    {
        // Keeps ShowSelection from drawing again what the view shows.
        const QScopedValueRollback selecting(m_selectingFromView, true);
        m_document.SelectItems(selection, items);
    }
    // Once the click is done, nodes of another kind leave the selection.
    if (settled)
        ShowSelectedNodes();
}

void TKVItemTree::InsertItem(TJSONStreamClass *item)
{
    // Within a step, only the sections whose container is the item's parent are marked; StepEnded
    // rebuilds them.
    if (m_document.InStep()) {
        // Its section only: the place of each of thousands of items in a
        // large section is found at once when the step is whole.
        for (const TItemKind section : ItemSections) {
            if (m_document.Root()->ByName(SectionKey(section)) == item->Parent) {
                m_staleSections[static_cast<int>(section)] = true;
                m_gainedSections[static_cast<int>(section)] = true;
            }
        }
        return;
    }
    const std::optional<TSelection> found = m_document.SelectionOf(item);
    // An item that belongs to no shown section gets no node.
    if (!found)
        return;
    // The item's kind must name a section here.
    const TItemKind kind = *ItemKindInfo(*found->Kind).Section;
    const QScopedValueRollback following(m_following, true);
    // A section not yet made makes the new item's node with the others.
    if (m_filled[static_cast<int>(kind)])
        AddNode(FixedNode(kind), IndexInParent(*item), *found->Kind, ItemCaption(*found->Kind, item, found->Key),
                found->Key, item);
    else
        FillSection(kind);
    FixedNode(kind)->setExpanded(true);
    FollowFilter();
}

void TKVItemTree::RemoveItem(TJSONStreamClass *item)
{
    // No node means its section was never made, so there is nothing to remove.
    TTreeNodeJSON *node = NodeOf(item);
    if (!node)
        return;
    // The node stays until StepEnded rebuilds the section from the document.
    if (m_document.InStep()) {
        m_staleSections[static_cast<int>(*ItemKindInfo(node->Kind()).Section)] = true;
        return;
    }
    const QScopedValueRollback following(m_following, true);
    ForgetNode(node);
    // Deleting the item also takes it out of its parent.
    delete node;
    FollowFilter();
}

void TKVItemTree::SwapNodes(TJSONStreamClass *first, TJSONStreamClass *second)
{
    TTreeNodeJSON *source = NodeOf(first);
    TTreeNodeJSON *target = NodeOf(second);
    // Without both nodes the section is unmade and shows nothing to swap.
    if (!source || !target)
        return;
    if (m_document.InStep()) {
        m_staleSections[static_cast<int>(*ItemKindInfo(source->Kind()).Section)] = true;
        return;
    }
    const QScopedValueRollback following(m_following, true);
    QTreeWidgetItem *parent = source->parent();
    const int a = parent->indexOfChild(source);
    const int b = parent->indexOfChild(target);
    const bool sourceExpanded = source->isExpanded();
    const bool targetExpanded = target->isExpanded();
    // The later row comes out first so the earlier row's index stays valid: with a=2 and b=5, row
    // 5 comes out, then row 2; the later node goes in at 2, the earlier at 5.
    QTreeWidgetItem *later = parent->takeChild(std::max(a, b));
    QTreeWidgetItem *earlier = parent->takeChild(std::min(a, b));
    parent->insertChild(std::min(a, b), later);
    parent->insertChild(std::max(a, b), earlier);
    // Nodes taken out of the view lose their open state, so it is saved first and set again here.
    source->setExpanded(sourceExpanded);
    target->setExpanded(targetExpanded);
    // The current node may have moved out of sight.
    ShowSelection();
    FollowFilter();
}

void TKVItemTree::RenameItem(TJSONStreamClass *item)
{
    TTreeNodeJSON *node = item ? NodeOf(item) : nullptr;
    if (!node)
        return;
    const QString caption = QString::fromStdString(ItemCaption(node->Kind(), node->JSON, node->JSONKey));
    // An unchanged caption leaves the filter alone.
    if (caption == node->Caption())
        return;
    node->SetCaption(caption);
    if (m_document.InStep())
        m_staleCaptions = true;
    else
        FollowFilter();
}

void TKVItemTree::StepEnded()
{
    bool refilled = false;
    for (const TItemKind section : ItemSections) {
        const int index = static_cast<int>(section);
        // Each flag is cleared as it is read, ready for the next step.
        if (!std::exchange(m_staleSections[index], false))
            continue;
        // An unmade section is left alone; it is made from the document when it first opens.
        if (m_filled[index]) {
            RefillSection(section);
            refilled = true;
        }
        // For example, a step that adds an item to an unmade section marks it stale and gained: it
        // is not refilled, but FillSection makes it here and it opens.
        if (std::exchange(m_gainedSections[index], false)) {
            FillSection(section);
            FixedNode(section)->setExpanded(true);
        }
    }
    if (std::exchange(m_staleCaptions, false) || refilled)
        FollowFilter();
    // The current node was made anew.
    if (refilled)
        ShowSelection();
}

void TKVItemTree::RefillSection(TItemKind section)
{
    const QScopedValueRollback following(m_following, true);
    TTreeNodeJSON *sectionNode = FixedNode(section);
    QSet<const TJSONStreamClass *> open;
    for (int i = 0; i < sectionNode->childCount(); ++i) {
        // Open nodes are recorded by value, which outlives the node being rebuilt.
        auto *node = static_cast<TTreeNodeJSON *>(sectionNode->child(i));
        // Asking a node without children whether it is open costs a search
        // for its row.
        if (node->childCount() > 0 && node->isExpanded())
            open.insert(node->JSON);
        ForgetNode(node);
    }
    // Every child leaves in one call, then all are deleted.
    qDeleteAll(sectionNode->takeChildren());
    // Cleared so that FillSection makes the nodes again.
    m_filled[static_cast<int>(section)] = false;
    FillSection(section);
    for (int i = 0; !open.isEmpty() && i < sectionNode->childCount(); ++i) {
        auto *node = static_cast<TTreeNodeJSON *>(sectionNode->child(i));
        if (open.contains(node->JSON))
            node->setExpanded(true);
    }
}

bool TKVItemTree::KVTreeViewDragDrop(QTreeWidgetItem *target)
{
    // A drag starts from the current node, so SelectedNode is not null here; the document decides
    // whether the swap happens.
    return m_document.SwapItems(SelectedNode()->JSON, static_cast<TTreeNodeJSON *>(target)->JSON);
}

void TKVItemTree::SetFilter(const QString &text)
{
    // The text is folded so that it compares with folded captions.
    m_filterText = FoldedForSearch(text);
    FollowFilter();
    m_filter.LeaveHiddenNodes();
}

void TKVItemTree::FollowFilter()
{
    // Nothing to do when there is no text and no active filter; an emptied text is still applied
    // once to clear the filter.
    if (m_filterText.isEmpty() && !m_filter.Filtering())
        return;
    // A search looks at every item, also those of sections not yet opened.
    if (!m_filterText.isEmpty())
        FillAllSections();
    m_filter.Apply(m_filterText);
    QSet<const TJSONStreamClass *> items;
    // The matches go out as values, not nodes, since the nodes may be rebuilt.
    for (const TTreeNodeJSON *node : m_filter.Matches())
        items.insert(node->JSON);
    Q_EMIT MatchesChanged(items);
}
