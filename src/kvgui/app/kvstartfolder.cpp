// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/kvstartfolder.h"

#include "kvcore/app/gamefolders.h"
#include "kvgui/app/kvformwelcome.h"

#include <QDir>

bool EnterStartFolder()
{
    if (IsGameFolder(QDir::currentPath()))
        return true;
    // A last folder that can no longer be entered falls through to the welcome.
    if (const std::optional<QString> last = LastGameFolder(); last && QDir::setCurrent(*last))
        return true;
    TKVFormWelcome welcome;
    // Accepting is not enough: the chosen folder must also become the working folder.
    return welcome.exec() == QDialog::Accepted && QDir::setCurrent(welcome.Folder());
}
