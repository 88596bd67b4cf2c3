// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

class QWidget;

inline const QString NotAGameFolderMessage = QStringLiteral("Ebben a mappában nincs %1.");

// Asks for a game folder in a folder dialog that starts at the working
// folder. A folder without the data file is refused with a message; nothing
// when the user gives none.
std::optional<QString> AskGameFolder(QWidget *parent);

// The sample game folder in the user's own copy, made from the installed one
// the first time, so that trying the editor on it can save. Nothing, after a
// message, when there is none or it cannot be copied.
std::optional<QString> SampleGameFolder(QWidget *parent);
