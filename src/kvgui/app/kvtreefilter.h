// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class TKVItemTree;

// The filter box over the item tree: its text is the tree's filter. A text
// that hides the selected nodes selects the first match instead, and only
// the box's text does so: an edit that renames the current item away from
// the text leaves the node the user is at work on selected. Escape empties
// the box; Enter selects the first match, as a click on it would.
class TKVTreeFilter : public QLineEdit
{
    Q_OBJECT

public:
    explicit TKVTreeFilter(TKVItemTree &tree, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
