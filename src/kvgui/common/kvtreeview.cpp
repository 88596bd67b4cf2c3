// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvtreeview.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QToolTip>

#include <algorithm>

TKVTreeView::TKVTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The column is as wide as its widest caption, which brings the
    // horizontal scroll bar when that is wider than the tree.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every node is one line with an icon: the view need not measure each
    // of many thousand rows to lay them out.
    setUniformRowHeights(true);
}

void TKVTreeView::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(event->key());
    QTreeWidget::keyPressEvent(event);
}

void TKVTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // On a selected node the popup acts on every selected one.
        if (QTreeWidgetItem *item = itemAt(event->position().toPoint()))
            setCurrentItem(item, 0,
                           item->isSelected() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags TKVTreeView::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // A node chosen from code is selected alone, whatever keys are held just
    // then; Ctrl and Shift widen the selection for clicks and keys only.
    if (!event)
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeWidget::selectionCommand(index, event);
}

namespace {

// Up to so many nodes, each one's row is searched for.
constexpr qsizetype ManyNodes = 64;

} // namespace

void TKVTreeView::SelectNodes(const QList<QTreeWidgetItem *> &nodes)
{
    // Neighbouring rows as one range: the view works out the area to paint
    // again range by range, measuring rows for each.
    // A node's row is found by a search among its siblings: for many nodes,
    // every row of their parents is read once instead.
    QHash<const QTreeWidgetItem *, int> rows;
    if (nodes.size() > ManyNodes) {
        QSet<const QTreeWidgetItem *> parents;
        for (const QTreeWidgetItem *node : nodes) {
            const QTreeWidgetItem *parent = node->parent() ? node->parent() : invisibleRootItem();
            if (parents.contains(parent))
                continue;
            parents.insert(parent);
            for (int row = 0; row < parent->childCount(); ++row)
                rows.insert(parent->child(row), row);
        }
    }
    QList<QModelIndex> indexes;
    indexes.reserve(nodes.size());
    for (QTreeWidgetItem *node : nodes) {
        const auto row = rows.constFind(node);
        indexes.append(row == rows.cend() ? indexFromItem(node)
                                          : model()->index(*row, 0, indexFromItem(node->parent())));
    }
    std::sort(indexes.begin(), indexes.end());
    QItemSelection selection;
    for (qsizetype first = 0, last = 0; first < indexes.size(); first = ++last) {
        while (last + 1 < indexes.size() && indexes[last + 1].parent() == indexes[first].parent()
               && indexes[last + 1].row() == indexes[last].row() + 1)
            ++last;
        selection.select(indexes[first], indexes[last]);
    }
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

void TKVTreeView::startDrag(Qt::DropActions)
{
    // The stock drag removes the dragged rows after a move; the owner
    // rearranges the nodes itself, so the outcome of the drag is ignored.
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(selectionModel()->selectedIndexes()));
    drag->exec(Qt::MoveAction);
}

bool TKVTreeView::AcceptsDropAt(const QPoint &pos) const
{
    // The kind of a node is its class: the same class, not a derived one.
    const QTreeWidgetItem *target = itemAt(pos);
    const QTreeWidgetItem *dragged = currentItem();
    return target && dragged && target != dragged && target->type() == dragged->type();
}

namespace {

// Only the tree's own nodes are dropped here.
bool CarriesTreeNodes(const QDropEvent *event, const QStringList &formats)
{
    for (const QString &format : formats) {
        if (event->mimeData()->hasFormat(format))
            return true;
    }
    return false;
}

} // namespace

void TKVTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (CarriesTreeNodes(event, mimeTypes()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TKVTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (CarriesTreeNodes(event, mimeTypes()) && AcceptsDropAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TKVTreeView::dropEvent(QDropEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!CarriesTreeNodes(event, mimeTypes()) || !AcceptsDropAt(pos)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT DragDrop(itemAt(pos));
}

bool TKVTreeView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QTreeWidgetItem *item = itemAt(help->pos());
    QRect shown;
    if (item) {
        shown = visualItemRect(item);
        shown.setWidth(sizeHintForIndex(indexFromItem(item)).width());
    }
    if (item && !viewport()->rect().contains(shown))
        QToolTip::showText(help->globalPos(), item->text(0), viewport(), shown);
    else
        QToolTip::hideText();
    return true;
}
