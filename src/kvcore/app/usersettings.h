// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// The user's own settings of the editor, one store for all that it keeps
// between runs (~/.config/karvelin/karvelin.conf; on Windows the registry,
// HKEY_CURRENT_USER\Software\karvelin\karvelin), in QSettings' default
// format, so that a program may choose files instead.
std::unique_ptr<QSettings> UserSettings();
