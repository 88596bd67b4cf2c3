// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvgui/common/kvmessagebar.h"

// The bar above the map that tells, once, that another editor holds the game
// folder's recovery journal, so that the changes made here are not journaled.
class TKVSharedFolderBar : public TKVMessageBar
{
    Q_OBJECT

public:
    static inline const QString Text =
        QStringLiteral("Ezt a játékmappát egy másik Karvelin ablak is szerkeszti; itt a változtatások nem kerülnek "
                       "a helyreállítási naplóba.");

    explicit TKVSharedFolderBar(QWidget *parent);
};
