// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

#include <functional>

// The item tree: hands its keys and drag-and-drop decisions to its owner.
// A right click opens the popup menu without moving the selection, and a
// drop never moves nodes by itself.
class TKVTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TKVTreeView(QWidget *parent = nullptr);

    // Called before the tree's own handling of the key, which always follows.
    std::function<void(int key)> OnKeyDown;
    // Whether a drop of the selected node onto this one is accepted.
    std::function<bool(QTreeWidgetItem *target)> OnDragOver;
    std::function<void(QTreeWidgetItem *target)> OnDragDrop;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool AcceptsDropAt(const QPoint &pos) const;
};
