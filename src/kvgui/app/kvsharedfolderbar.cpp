// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvsharedfolderbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TKVSharedFolderBar::TKVSharedFolderBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("KVSharedFolderBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    auto *label = new QLabel(Text, this);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    auto *close = new QPushButton(QStringLiteral("Bezárás"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}
