// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/document/itemkinds.h"
#include "kvcore/map/viewtransform.h"

#include <optional>

class TJSONStreamClass;

// Whether the map shows items of the kind, as the kind's row says.
bool ShownOnMap(TItemKind kind);

// Where the map shows an item at the position a selection names, by the
// kind's map place: its own point, its "position" of that index, its "from"
// (0) or "to" (1). Nothing for kinds the map does not show and for a point
// the item lacks; reading creates nothing.
std::optional<TWorldPoint> ItemMapPoint(TItemKind kind, TJSONStreamClass *item, int position);

// Moves every point the map shows of the item (its own, each position, both
// ends) by the offset in world x and z; a coordinate the point lacks stays
// missing.
void ShiftOnMap(TItemKind kind, TJSONStreamClass *item, double dx, double dz);
