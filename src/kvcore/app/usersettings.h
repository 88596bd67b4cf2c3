// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// The user's own settings of the editor, one file for all that it keeps
// between runs (~/.config/karvelin/karvelin.conf).
std::unique_ptr<QSettings> UserSettings();
