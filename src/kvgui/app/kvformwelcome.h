// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <optional>

class QPushButton;

// The first start's welcome, where no game folder is known yet: it offers
// to open one, or the sample game folder, and accepts once a folder is
// chosen. Closing it ends the program.
class TKVFormWelcome : public QDialog
{
    Q_OBJECT

public:
    explicit TKVFormWelcome(QWidget *parent = nullptr);

    // The game folder chosen, once accepted.
    QString Folder() const { return m_folder; }

private:
    void OpenFolder();
    void OpenSample();
    void Choose(const std::optional<QString> &folder);

    QPushButton *m_openFolder = nullptr;
    QPushButton *m_openSample = nullptr;
    QString m_folder;
};
