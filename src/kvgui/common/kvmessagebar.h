// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QHBoxLayout;
class QPushButton;

// A bar above the map that tells the user something without getting in the
// way: a line of text with buttons at its right end, coloured as a tooltip.
class TKVMessageBar : public QFrame
{
    Q_OBJECT

public:
    TKVMessageBar(const QString &objectName, const QString &text, QWidget *parent);

protected:
    // A button after the others, found by its object name.
    QPushButton *AddButton(const QString &caption, const QString &objectName);

private:
    QHBoxLayout *m_layout;
};
