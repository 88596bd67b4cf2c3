// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QStringList>

// The standard message dialog with its own caption and button captions: the
// i-th button of the set, in the set's order, gets the i-th caption. Returns
// the button pressed (NoButton when the dialog was closed otherwise). A
// question whose first button would lose work names the one Enter presses.
QMessageBox::StandardButton MessageDlgCustom(const QString &caption, const QString &message,
                                             QMessageBox::Icon dialogType, QMessageBox::StandardButtons buttons,
                                             const QStringList &buttonCaptions,
                                             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The plain message box: the message and an OK button, under the
// application's name.
void ShowMessage(QWidget *parent, const QString &message);

// The window a message box belongs to and is centred over: the window of the
// given widget, or the active window when none is given. nullptr while that
// window is not shown yet, so that the box is centred on the screen instead.
QWidget *MessageBoxParent(QWidget *requested = nullptr);
