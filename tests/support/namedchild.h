// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QTest>
#include <QWidget>

// A part of a window by its object name, as a user meets it on screen; the
// windows keep their parts to themselves. A missing one fails the test.
template<typename T>
T *NamedChild(const QObject &owner, const char *name)
{
    auto *child = owner.findChild<T *>(QString::fromLatin1(name));
    if (!child)
        QTest::qFail(qPrintable(QStringLiteral("nothing named ") + QString::fromLatin1(name)), __FILE__, __LINE__);
    return child;
}

inline QAction *NamedAction(const QObject &owner, const char *name)
{
    return NamedChild<QAction>(owner, name);
}

// A control of the property panel by its row's tag, as the panel names its
// editors and buttons. A missing one fails the test.
inline QWidget *PanelControl(const QObject &window, int tag)
{
    for (const QString &name : {QStringLiteral("PanelEditor%1").arg(tag), QStringLiteral("PanelButton%1").arg(tag)}) {
        if (auto *control = window.findChild<QWidget *>(name))
            return control;
    }
    QTest::qFail(qPrintable(QStringLiteral("no panel control with tag %1").arg(tag)), __FILE__, __LINE__);
    return nullptr;
}
