// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/json/jsonexceptions.h"

#include <optional>

// What a read passed over that a save does not write back: the reader takes
// such a file as the game takes it, but whoever would save it must know.
struct TJSONReadNotes
{
    // Where text stands after the root's end.
    std::optional<TTextPlace> TextAfterEndAt;
    // Where the first \u escape stands: the reader drops every one.
    std::optional<TTextPlace> DroppedEscapeAt;

    bool SaveLosesText() const { return TextAfterEndAt || DroppedEscapeAt; }
};
