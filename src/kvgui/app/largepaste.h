// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How many pasted items the editor takes in a second or two; a larger paste
// is more often a slip of the clipboard than meant.
inline constexpr int LargePasteItems = 10'000;

// Whether a paste of so many items goes ahead: a large one asks first,
// "Nem" by default, so that Enter never starts a long stall.
bool ConfirmPaste(const QString &caption, int items);
