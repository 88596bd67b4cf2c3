// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvsharedfolderbar.h"

#include <QPushButton>

TKVSharedFolderBar::TKVSharedFolderBar(QWidget *parent)
    : TKVMessageBar(QStringLiteral("KVSharedFolderBar"), Text, parent)
{
    // Bezárás only hides the bar; nothing in this class shows it again or deletes it.
    connect(AddButton(QStringLiteral("Bezárás"), QStringLiteral("CloseButton")), &QPushButton::clicked, this,
            &QWidget::hide);
}
