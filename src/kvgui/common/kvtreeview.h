// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

// The item tree: hands its keys and drops to its owner. A node is dropped
// only onto another node of its very class, the dragged one being current.
// A right click on a node selects it, so that the popup menu acts on the node
// under the pointer; on empty space it keeps the selection. A drop never
// moves nodes by itself. Captions are never cut: the tree scrolls sideways,
// and a caption that does not fit in view shows whole as a tooltip.
class TKVTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TKVTreeView(QWidget *parent = nullptr);

    // Adds the nodes to the selection at once, not one by one.
    void SelectNodes(const QList<QTreeWidgetItem *> &nodes);

Q_SIGNALS:
    // Before the tree's own handling of the key, which always follows.
    void KeyDown(int key);
    void DragDrop(QTreeWidgetItem *target);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override;

private:
    bool AcceptsDropAt(const QPoint &pos) const;
};
