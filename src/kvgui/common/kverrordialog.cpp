// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kverrordialog.h"

#include "kvgui/app/kvapplication.h"
#include "kvgui/common/messagedlgcustom.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

void ShowApplicationError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, message, QMessageBox::NoButton, MessageBoxParent());
    box.setObjectName(QStringLiteral("KVErrorDialog"));
    QPushButton *goOn = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *quit = box.addButton(QStringLiteral("Kilépés"), QMessageBox::DestructiveRole);
    // OK is both default and escape button, so Enter or Escape keeps the program running; only a
    // click on Kilépés ends it.
    box.setDefaultButton(goOn);
    box.setEscapeButton(goOn);
    box.exec();
    if (box.clickedButton() != quit)
        return;
    // Each window is asked to close and may refuse, for instance over unsaved work.
    QApplication::closeAllWindows();
    // A window still visible means one refused, and the program runs on.
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            return;
    }
    // Exit code 1: the program ended from the error dialog.
    QApplication::exit(1);
}
