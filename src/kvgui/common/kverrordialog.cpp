// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/common/kverrordialog.h"

#include "kvgui/app/kvapplication.h"
#include "kvgui/common/messagedlgcustom.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::function<bool()> &QuitQuestion()
{
    static std::function<bool()> question;
    return question;
}

} // namespace

void SetQuitQuestion(std::function<bool()> question)
{
    QuitQuestion() = std::move(question);
}

void ShowApplicationError(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle, message, QMessageBox::NoButton, MessageBoxParent());
    box.setObjectName(QStringLiteral("KVErrorDialog"));
    QPushButton *goOn = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *quit = box.addButton(QStringLiteral("Kilépés"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    box.setEscapeButton(goOn);
    box.exec();
    if (box.clickedButton() == quit && (!QuitQuestion() || QuitQuestion()()))
        QApplication::exit(1);
}
