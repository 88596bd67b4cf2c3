// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"

#include <Qt>

#include <optional>

// What a click on the map does.
enum class TMapClickAction {
    None,
    Select,          // the item under the pointer becomes the selection
    Move,            // the selected item's current point goes to the clicked point
    SetRadius,       // a terrain modifier's radius reaches the clicked point
    SetVisibleRange, // a teleport's visible range reaches from its "from" to the clicked point
    TurnCamera,      // a menu camera looks at the clicked point
    AddPosition,     // a building gains a position at the clicked point
    RemovePosition,  // a building loses its current position
};

// The keys and other buttons held at the release, as one exact set.
enum class TClickModifiers {
    None,
    CtrlAlone,
    ShiftAlone,
    Other,
};

TClickModifiers ClickModifiers(Qt::KeyboardModifiers keys, Qt::MouseButtons held);

// The rule for a click of the button with the modifiers while an item of the
// kind is selected (none: nothing is).
TMapClickAction MapClickAction(std::optional<TItemKind> selected, Qt::MouseButton button, TClickModifiers modifiers);
