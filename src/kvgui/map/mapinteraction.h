// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvgui/map/kvmapcontrol.h"

class TKVDocument;

// A click on the map: the left button selects the item under the pointer,
// the right button edits the selected item as if the user had typed the
// values into its editors, as one step of the history. An item of a kind the
// map hides is not edited blind: the answer says why nothing happened.
QString MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TKVDocument &document);

// What the pointer is over: the status line's text (world x and z with '.'
// decimals, then the caption) and the caption of the item within the click
// radius, as the tree shows it, for the tooltip.
struct TMapPointerInfo
{
    QString Status;
    QString Caption;
};

TMapPointerInfo MapPointerInfo(const TKVDocument &document, TWorldPoint point, const TMapLayers &layers);
