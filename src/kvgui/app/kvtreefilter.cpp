// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvtreefilter.h"

#include "kvgui/app/kvitemtree.h"
#include "kvgui/common/kverrordialog.h"

#include <QKeyEvent>
#include <QToolButton>

TKVTreeFilter::TKVTreeFilter(TKVItemTree &tree, QWidget *parent)
    : QLineEdit(parent)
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
    // Each change of the text refilters the tree; a failure there goes to the error dialog instead
    // of unwinding through Qt.
    ConnectAction(this, &QLineEdit::textChanged, &tree, &TKVItemTree::SetFilter);
    // Enter moves the selection to the tree's first match.
    ConnectAction(this, &QLineEdit::returnPressed, &tree, &TKVItemTree::SelectFirstMatch);
}

void TKVTreeFilter::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only while there is text; on an empty box it goes on to QLineEdit's own
    // handling and beyond.
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        // clear() emits textChanged with an empty text, so the tree drops its filter as well.
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
