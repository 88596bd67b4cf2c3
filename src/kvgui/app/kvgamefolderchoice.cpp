// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvgamefolderchoice.h"

#include "kvcore/app/gamefolders.h"
#include "kvcore/document/kvdocument.h"
#include "kvgui/common/messagedlgcustom.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

std::optional<QString> AskGameFolder(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Játékmappa megnyitása"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("KVGameFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Cancelling, or a selection with no entry, gives nothing, and no message is shown.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    // The chosen folder is refused when IsGameFolder rejects it, with a message that names the
    // data file the folder lacks.
    if (!IsGameFolder(folder)) {
        ShowMessage(parent, NotAGameFolderMessage.arg(QDir::toNativeSeparators(TKVDocument::FileName)));
        return std::nullopt;
    }
    return folder;
}

std::optional<QString> SampleGameFolder(QWidget *parent)
{
    const QString installed = InstalledSampleFolder(QCoreApplication::applicationDirPath());
    // An empty path means the sample is not installed.
    if (installed.isEmpty()) {
        ShowMessage(parent, QStringLiteral("A minta játékmappa nincs telepítve."));
        return std::nullopt;
    }
    const QString copy = UserSampleFolder();
    // The user's copy is the folder returned; when the copy fails, the message names the target
    // and nothing is returned.
    if (!CopyGameFolder(installed, copy)) {
        ShowMessage(parent,
                    QStringLiteral("A minta játékmappa nem másolható ide: %1").arg(QDir::toNativeSeparators(copy)));
        return std::nullopt;
    }
    return copy;
}
