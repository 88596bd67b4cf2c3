// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kvmessagebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TKVMessageBar::TKVMessageBar(const QString &objectName, const QString &text, QWidget *parent)
    : QFrame(parent)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    // Auto-fill makes the Window colour below paint the bar's background.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // Tooltip colours of the current palette, so the bar stands out from the map in any style.
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    setPalette(palette);

    m_layout->setContentsMargins(6, 2, 2, 2);
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    // Stretch 1: the label takes all spare width, which pushes the buttons added later to the
    // right end.
    m_layout->addWidget(label, 1);
}

QPushButton *TKVMessageBar::AddButton(const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // Each button goes after the label and the earlier buttons, so they line up left to right in
    // call order.
    m_layout->addWidget(button);
    return button;
}
