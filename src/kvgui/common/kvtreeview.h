// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

#include <functional>

// The item tree: hands its keys and drag-and-drop decisions to its owner.
// A right click on a node selects it, so that the popup menu acts on the node
// under the pointer; on empty space it keeps the selection. A drop never
// moves nodes by itself. Captions are never cut: the tree scrolls sideways,
// and a caption that does not fit in view shows whole as a tooltip.
class TKVTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TKVTreeView(QWidget *parent = nullptr);

    // Whether a drop of the selected node onto this one is accepted: asked,
    // so a hand-over rather than a signal.
    std::function<bool(QTreeWidgetItem *target)> OnDragOver;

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
