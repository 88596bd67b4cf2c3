// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps a tool window where the user last left it: its place is read from
// the user's settings now and written whenever the window is hidden.
void RememberPlace(QWidget *window, const QString &key);
// Forgets the places of every tool window, for the default layout.
void ForgetPlaces();
