// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/app/largepaste.h"

#include "kvgui/common/messagedlgcustom.h"

#include <QLocale>

bool ConfirmPaste(const QString &caption, int items)
{
    // With 10,000 items the paste goes ahead unasked; with 10,001 it asks.
    if (items <= LargePasteItems)
        return true;
    // The count uses Hungarian digit grouping, to match the message's language.
    const QString count = QLocale(QLocale::Hungarian, QLocale::Hungary).toString(items);
    // Any answer but Yes cancels the paste.
    return MessageDlgCustom(caption, QStringLiteral("A vágólapon %1 elem van. Beilleszted?").arg(count),
                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                            {QStringLiteral("Igen"), QStringLiteral("Nem")}, QMessageBox::No)
           == QMessageBox::Yes;
}
