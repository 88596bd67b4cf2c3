// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

// Answers the folder dialogs that the code under test opens, in order: types
// each folder into the dialog's name box and presses Enter, as a user who
// knows the path does; an empty answer, or none left, cancels.
class TFolderDialogAnswerer
{
public:
    explicit TFolderDialogAnswerer(QStringList folders)
        : m_folders(std::move(folders))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(10);
    }

    bool AllAnswered() const { return m_folders.isEmpty(); }
    QStringList Titles;

private:
    void Poll()
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_last)
            return;
        m_last = dialog;
        Titles.append(dialog->windowTitle());
        const QString folder = m_folders.isEmpty() ? QString() : m_folders.takeFirst();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (folder.isEmpty() || !edit) {
            dialog->reject();
            return;
        }
        edit->setText(folder);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QStringList m_folders;
    QTimer m_timer;
    QPointer<QFileDialog> m_last;
};
