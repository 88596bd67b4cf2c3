// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvtreefilter.h"

#include "kvcore/document/foldedsearch.h"
#include "kvgui/app/kvitemtree.h"
#include "kvgui/common/kvtreenodes.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Kept on a node the filter opened: whether it was open before. It goes with
// the node, so a node removed while filtering leaves nothing behind.
constexpr int OpenBeforeFilterRole = Qt::UserRole + 1;

} // namespace

TKVTreeFilter::TKVTreeFilter(TKVItemTree &tree, QTreeWidget &view, QWidget *parent)
    : QLineEdit(parent)
    , m_tree(tree)
    , m_view(view)
{
    setPlaceholderText(QStringLiteral("Szűrés"));
    setToolTip(QStringLiteral("Elemek szűrése név szerint (Ctrl+F)"));
    setAccessibleName(QStringLiteral("Elemek szűrése"));
    setClearButtonEnabled(true);
    // The box's only button is the one that empties it, a picture alone.
    for (QToolButton *clear : findChildren<QToolButton *>()) {
        clear->setToolTip(QStringLiteral("Szűrő törlése (Escape)"));
        clear->setAccessibleName(QStringLiteral("Szűrő törlése"));
    }
    connect(this, &QLineEdit::textChanged, this, [this] {
        Apply();
        LeaveHiddenNodes();
    });
    connect(this, &QLineEdit::returnPressed, this, &TKVTreeFilter::SelectFirstMatch);
    connect(&tree, &TKVItemTree::NodesChanged, this, &TKVTreeFilter::Apply);
}

void TKVTreeFilter::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TKVTreeFilter::Apply()
{
    const QString filter = FoldedForSearch(text());
    if (filter.isEmpty() && !m_filtering)
        return;
    m_matches.clear();
    // A search looks at every item, also those of sections not yet opened.
    if (!filter.isEmpty())
        m_tree.FillAllSections();
    QTreeWidgetItem *root = m_view.invisibleRootItem();
    // Every pass starts from the tree as it was, so that a node opened for
    // an earlier text closes again when the new one has nothing below it.
    for (int i = 0; i < root->childCount(); ++i) {
        Restore(root->child(i));
        FilterNode(root->child(i), filter, false);
    }
    m_filtering = !filter.isEmpty();
    if (!m_filtering) {
        if (QTreeWidgetItem *current = m_view.currentItem()) {
            for (QTreeWidgetItem *parent = current->parent(); parent; parent = parent->parent())
                parent->setExpanded(true);
            m_view.scrollToItem(current);
        }
    }
    QSet<const TJSONStreamClass *> items;
    for (const TTreeNodeJSON *node : m_matches)
        items.insert(node->JSON);
    Q_EMIT MatchesChanged(items);
}

bool TKVTreeFilter::FilterNode(QTreeWidgetItem *node, const QString &filter, bool ownerMatches)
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

void TKVTreeFilter::Open(QTreeWidgetItem *node)
{
    if (!node->data(0, OpenBeforeFilterRole).isValid())
        node->setData(0, OpenBeforeFilterRole, node->isExpanded());
    node->setExpanded(true);
}

void TKVTreeFilter::Restore(QTreeWidgetItem *node)
{
    const QVariant before = node->data(0, OpenBeforeFilterRole);
    if (before.isValid()) {
        node->setData(0, OpenBeforeFilterRole, QVariant());
        node->setExpanded(before.toBool());
    }
    for (int i = 0; i < node->childCount(); ++i)
        Restore(node->child(i));
}

// A node out of sight is out of reach of Delete, Ctrl+C and the others: the
// selection leaves it for the first match, or for nothing. Only the box's
// text moves it: an edit that renames the current item away from the text
// leaves the node the user is at work on selected.
void TKVTreeFilter::LeaveHiddenNodes()
{
    const auto hidden = [](const QTreeWidgetItem *node) {
        for (; node; node = node->parent()) {
            if (node->isHidden())
                return true;
        }
        return false;
    };
    if (hidden(m_view.currentItem())) {
        if (m_matches.isEmpty())
            m_view.setCurrentItem(nullptr, 0, QItemSelectionModel::Clear);
        else
            SelectFirstMatch();
        return;
    }
    // The view's own list of selected nodes leaves the hidden ones out.
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItemIterator it(&m_view, QTreeWidgetItemIterator::Selected); *it; ++it) {
        if (hidden(*it))
            out.append(*it);
    }
    for (QTreeWidgetItem *node : out)
        node->setSelected(false);
}

void TKVTreeFilter::SelectFirstMatch()
{
    if (!m_matches.isEmpty())
        m_view.setCurrentItem(m_matches.first(), 0, QItemSelectionModel::ClearAndSelect);
}
