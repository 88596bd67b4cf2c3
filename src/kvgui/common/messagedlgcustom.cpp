// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/messagedlgcustom.h"

#include "kvgui/app/kvapplication.h"

#include <QAbstractButton>
#include <QApplication>

// The set's flags are walked from the lowest bit up, each present button taking the next caption;
// flags not in the set consume none. Example: Yes|No with captions {A, B} gives Yes the caption A
// and No the caption B, since Yes is the lower bit; captions beyond the button count are left
// unused.
QMessageBox::StandardButton MessageDlgCustom(const QString &caption, const QString &message,
                                             QMessageBox::Icon dialogType, QMessageBox::StandardButtons buttons,
                                             const QStringList &buttonCaptions,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(dialogType, caption, message, buttons, MessageBoxParent());
    box.setObjectName(QStringLiteral("MessageDlgCustom"));
    qsizetype next = 0;
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton && next < buttonCaptions.size();
         bit <<= 1) {
        if (QAbstractButton *button = box.button(static_cast<QMessageBox::StandardButton>(bit)))
            button->setText(buttonCaptions.at(next++));
    }
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.exec();
    // Reads the button from the box itself, so any way of closing that presses no button maps to
    // NoButton.
    return box.standardButton(box.clickedButton());
}

void ShowMessage(QWidget *parent, const QString &message)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, message, QMessageBox::Ok, MessageBoxParent(parent));
    box.setObjectName(QStringLiteral("ShowMessage"));
    box.exec();
}

QWidget *MessageBoxParent(QWidget *requested)
{
    // window() climbs to the top-level window, so a box asked for by a child widget is centred
    // over its whole window.
    QWidget *window = requested ? requested->window() : QApplication::activeWindow();
    return window && window->isVisible() ? window : nullptr;
}
