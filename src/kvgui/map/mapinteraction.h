// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "map/kvmapcontrol.h"

class TKVDocument;

// A click on the map: the left button selects the item under the pointer,
// the right button edits the selected item as if the user had typed the
// values into its editors, as one step of the history.
void MapControlClick(const TMapMouseEvent &event, TKVMapControl &map, TKVDocument &document);
