// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// What a read passed over that a save does not write back: the reader takes
// such a file as the game takes it, but whoever would save it must know.
struct TJSONReadNotes
{
    // The line (from 1) where text stands after the root's end.
    std::optional<int> TextAfterEndLine;
    // The line of the first \u escape: the reader drops every one.
    std::optional<int> DroppedEscapeLine;

    bool SaveLosesText() const { return TextAfterEndLine || DroppedEscapeLine; }
};
