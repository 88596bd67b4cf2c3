// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The application object: errors that escape an event handler end in the
// application's error dialog instead of ending the program.
class TKVApplication : public QApplication
{
public:
    TKVApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The caption of the application's own message boxes. It is not the
// application's display name, which the platform would add to every
// window's title.
inline const QString ApplicationTitle = QStringLiteral("Karvelin");

// Process-wide settings the windows rely on: '.' as the decimal separator
// whatever the system's regional settings say, Qt's own texts in Hungarian,
// the application's name and icon, a save over the file size limit that
// fails instead of ending the program.
void InitApplication();

// Qt's notes and warnings are for the developer: they go nowhere unless the
// environment variable KARVELIN_DEBUG is set. Critical errors still go out.
void HideQtWarningsUnlessAsked();
