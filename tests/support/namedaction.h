// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QTest>

// An action of a window by its object name, as a user meets it in menus and
// keys; the window keeps its actions to itself. A missing one fails the test.
inline QAction *NamedAction(const QObject &owner, const char *name)
{
    auto *action = owner.findChild<QAction *>(QString::fromLatin1(name));
    if (!action)
        QTest::qFail(qPrintable(QStringLiteral("no action named ") + QString::fromLatin1(name)), __FILE__, __LINE__);
    return action;
}
